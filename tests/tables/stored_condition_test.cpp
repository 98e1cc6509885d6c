// The stored condition of the general patient search, with values as an installation may
// keep them: a value with a NUL inside is taken whole, as the server takes it.
#include <gtest/gtest.h>

#include "patient_list_fixture.h"

namespace {

class StoredConditionTest : public tablestest::PatientListFixture {};

TEST_F(StoredConditionTest, AValueWithANulInsideIsTakenWhole) {
    const QString withNul = QStringLiteral("名") + QChar(0) + QStringLiteral("末");
    patient(1, {{"cName", "名"}, {"iSejutsuKubun", 0}});
    patient(2, {{"cName", withNul}, {"iSejutsuKubun", 1}});
    patient(3, {{"cName", withNul}, {"iSejutsuKubun", 1}}, 2);  // another base
    const struct {
        QString terms;
        QList<int> found;
    } cases[] = {
        {QStringLiteral("where RIYOUSHA.cName = N'") + withNul + QStringLiteral("'"), {2}},
        {QStringLiteral("where RIYOUSHA.cName IN (N'") + withNul + QStringLiteral("', N'名')"),
         {1, 2}},
        {QStringLiteral("where RIYOUSHA.cName = N'名'"), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terms.toStdString());
        db.programFolder()->write("GeneralSearchTerms.ini", c.terms + QStringLiteral("\r\n"));
        ASSERT_EQ(t.iDataReadGridSearch(), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
        for (int32_t i = 0; i < t.nデータ数(); ++i)
            EXPECT_EQ(t.clsRIYOUSHA(i)->cName(), t.clsRIYOUSHA(i)->nIDNo() == 2 ? withNul : "名");
    }
}

}  // namespace
