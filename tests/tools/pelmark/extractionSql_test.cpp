// The extraction statement as the window builds it (CreateSqlSelectKanjaData), run through
// the embedded engine: the successor proposal comes from the T-SQL of the statement itself
// (REPLACE of the prefixes, the newest "R06@" form per name), and the typed kana matches in
// either width.

#include <gtest/gtest.h>

#include "frmPelmarkFixture.h"
#include "platform/db/ado.h"

namespace {

using namespace pelmarktest;

class PelmarkExtractionSql : public PelmarkWindow {
protected:
    // "id:old form>new form" for each row of the statement's result.
    QStringList proposals() {
        db::Parameters params;
        const QString sql = window().CreateSqlSelectKanjaData(params);
        db::Connection con;
        con.open(db.connectionString());
        db::Recordset rs;
        rs.open(sql, con, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText, params);
        QStringList out;
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1:%2>%3")
                       .arg(rs.value(QStringLiteral("nRiyoushaID")).toString(),
                            rs.value(QStringLiteral("nOldShosikiNo")).toString(),
                            rs.value(QStringLiteral("nNewShosikiNo")).toString());
        return out;
    }
};

TEST_F(PelmarkExtractionSql, StatementProposesTheNewestSuccessorForm) {
    // H22@ and R02@ forms get the highest print-type-0 "R06@" form of the same name; a form
    // without a prefix matches its R06@ name as well; no successor (a 2024 form has none of
    // its own) leaves the column Null.
    EXPECT_EQ(proposals().join(u' ').toStdString(),
              "1:10>12 6:40> 7:50> 8:> 9:30>31 11:60> 13:40> 14:40> 15:40> 16:40>");
    child<ui::TextField>(&window(), "txt_SiboriKana")->setText(QStringLiteral("ﾔﾏﾀﾞ"));
    EXPECT_EQ(proposals().join(u' ').toStdString(), "1:10>12");
}

}  // namespace
