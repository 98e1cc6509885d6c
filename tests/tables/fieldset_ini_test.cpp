// "FieldSet01.ini": six "Input #" items a line, the column name and kind taken; a column name
// that would go into the statement must be a plain identifier.
#include "tables/fieldset_ini.h"

#include <gtest/gtest.h>

#include "program_folder.h"
#include "runtime_error_of.h"

namespace {

// Each line holds six items: a number, a label, the column name (quoted or bare), and three
// numbers, of which the last is the kind. Only the column and the kind are taken from each line.
TEST(FieldSetIni, ReadsNameAndKindOfEachLine) {
    testsupport::TempProgramFolder folder;
    folder.write("FieldSet01.ini",
                 "1,\"ID\",\"nIDNo\",10,0,0\r\n"
                 "2,\"氏名\",cName,20,1,0\r\n"
                 "3,\"駅\",\"\",10,0,17\r\n"
                 "4,x,iFBUmu,10,0,1\r\n");
    QString refusal;
    const auto lines = patientlist::readFieldSet(folder.file("FieldSet01.ini"), refusal);
    // An empty refusal means every line was accepted.
    EXPECT_EQ(refusal, QString());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].column, QStringLiteral("nIDNo"));
    EXPECT_EQ(lines[1].column, QStringLiteral("cName"));
    EXPECT_EQ(lines[2].kind, 17);  // a name it does not use need not be one
    EXPECT_EQ(lines[3].kind, 1);
}

TEST(FieldSetIni, ANameThatIsNoPlainIdentifierIsRefusedWithFileAndLine) {
    struct Case {
        const char* name;
        bool plain;
    } const cases[] = {{"cName", true},      {"_x1", true},  {"RIYOUSHA_SUB", true},
                       {"1abc", false},      {"", false},    {"cName;DROP TABLE RIYOUSHA", false},
                       {"cName) --", false}, {"a b", false}, {"[cName]", false},
                       {"cName'", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(patientlist::isPlainIdentifier(QString::fromLatin1(c.name)), c.plain);
    }
    testsupport::TempProgramFolder folder;
    // Only the second line's column fails. Even so, the whole file gives an empty list, and the
    // refusal names the file, the line number and the value as written.
    folder.write("FieldSet01.ini",
                 "1,a,nIDNo,1,1,0\r\n"
                 "2,b,\"cName FROM STAFF --\",1,1,2\r\n");
    QString refusal;
    EXPECT_TRUE(patientlist::readFieldSet(folder.file("FieldSet01.ini"), refusal).empty());
    EXPECT_EQ(
        refusal,
        QStringLiteral("FieldSet01.ini の 2 行目の列名が正しくありません: cName FROM STAFF --"));
}

TEST(FieldSetIni, ALineThatDoesNotReadRaisesTheReadingsError) {
    testsupport::TempProgramFolder folder;
    folder.write("bad.ini", "1,a,nIDNo,1,1,zero\r\n");
    folder.write("short.ini", "1,a,nIDNo,1\r\n");
    QString refusal;
    // A line that does not read raises a run-time error instead of returning a refusal. An item
    // that is no number raises 13, and a line that ends before its six items raises 62.
    EXPECT_EQ(
        testsupport::errorOf([&] { patientlist::readFieldSet(folder.file("bad.ini"), refusal); }),
        13);
    EXPECT_EQ(
        testsupport::errorOf([&] { patientlist::readFieldSet(folder.file("short.ini"), refusal); }),
        62);
}

}  // namespace
