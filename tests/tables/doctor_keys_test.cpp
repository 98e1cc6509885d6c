// A doctor's key is a text: the key read, the update and the delete find the row whose key
// is that text, so "012" and "12" are two doctors (only the list read compares numbers).
#include <gtest/gtest.h>

#include <functional>

#include "table_fixture.h"
#include "tables/cT_DOCTOR.h"

namespace {

// `SetUp` binds the table and writes the two doctors "012" and "12". Their keys differ as text but
// read as the same number.
class DoctorKeysTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        doctors();
    }
    // The two doctors, afresh.
    void doctors() {
        // Deleting every row first means each call starts from exactly the two doctors, whatever
        // an earlier case deleted or renamed.
        db.exec("DELETE FROM DOCTOR");
        for (const char* key : {"012", "12"})
            db.insert("DOCTOR", {{"iKyotenCd", 1},
                                 {"iKyotenEb", 1},
                                 {"cIDno", key},
                                 {"cName", QStringLiteral("医師") + QString::fromLatin1(key)}});
    }
    // The record carries the key and a new name. After an update, the row whose name changed shows
    // which key matched.
    static cD_DOCTOR keyed(const char* key) {
        cD_DOCTOR d;
        d.cIDno(QString::fromLatin1(key));
        d.cName(QStringLiteral("新しい名前"));
        return d;
    }
    cT_DOCTOR t;
};

TEST_F(DoctorKeysTest, KeysThatReadAsTheSameNumberAreTwoDoctors) {
    using Write = std::function<int16_t(cT_DOCTOR&, const cD_DOCTOR&)>;
    // Both writes share the `Write` signature, so a single case table can drive the delete and the
    // update alike.
    const Write remove = [](cT_DOCTOR& t, const cD_DOCTOR& d) { return t.iData削除(&d, 0); };
    const Write update = [](cT_DOCTOR& t, const cD_DOCTOR& d) { return t.iDataUpdate(&d, 0); };
    struct Case {
        const char* what;
        Write run;
        const char* key;
        const char* rows;  // "cIDno|cName;..." by key, afterwards
    } const cases[] = {
        {"delete 012", remove, "012", "12|医師12"},
        {"delete 12", remove, "12", "012|医師012"},
        {"update 012", update, "012", "012|新しい名前;12|医師12"},
        {"update 12", update, "12", "012|医師012;12|新しい名前"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows are reset before each case, because the case before may have removed one of
        // them.
        doctors();
        const cD_DOCTOR d = keyed(c.key);
        ASSERT_EQ(c.run(t, d), 0) << t.sErrMsg().toStdString();
        // The rows are ordered by `cIDno` as text, which puts "012" ahead of "12". That fixes the
        // order of each expected string.
        EXPECT_EQ(texts("SELECT cIDno, cName FROM DOCTOR ORDER BY cIDno").join(u';').toStdString(),
                  c.rows);
    }
}

TEST_F(DoctorKeysTest, TheKeyReadFindsTheKeyAsWritten) {
    for (const char* key : {"012", "12"}) {
        SCOPED_TRACE(key);
        const cD_DOCTOR d = keyed(key);
        // Reading by the key alone must find exactly one row, and that row's key must match
        // character for character.
        ASSERT_EQ(t.iDataRead(&d), 0) << t.sErrMsg().toStdString();
        ASSERT_EQ(t.nデータ数(), 1);
        EXPECT_EQ(t.clsDOCTOR(0)->cIDno(), QString::fromLatin1(key));
    }
}

}  // namespace
