// clsZeqIniFile over the profile functions: what callers see, cut at the first NUL.

#include <gtest/gtest.h>

#include "foundation/clsZeqIniFile.h"
#include "foundation/modSysIni.h"
#include "program_folder.h"

namespace {

using modSysIni::csCutAtNull;

// The file holds section and key names that are not ASCII, a value with blanks around it, a number
// followed by letters, a value made only of letters, and a line of 130 double-byte characters.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("adodb.ini",
                     "[接続情報]\r\n"
                     "接続情報=Provider=SQLite;Data Source=base.db\r\n"
                     "[設定]\r\n"
                     "和タイプ=  和式  \r\n"
                     "Count=12abc\r\n"
                     "Word=abc\r\n"
                     "Long=" +
                         QString(130, QChar(0x3042)) + "\r\n");
        // ASSERT in SetUp stops each test at once if the file cannot be taken.
        ASSERT_EQ(ini.iInit(folder.file("adodb.ini")), 0);
    }

    testsupport::TempProgramFolder folder;
    clsZeqIniFile ini;
};

TEST_F(IniFileTest, ReadsValuesIntoNulPaddedBuffer) {
    struct C {
        QString section, key, expected;
    };
    const C cases[] = {
        {"接続情報", "接続情報", "Provider=SQLite;Data Source=base.db"},
        {"設定", "和タイプ", "和式"},
        {"設定", "count", "12abc"},  // key names ignore ASCII case
        {"せってい", "Count", ""},   // no such section
        {"設定", "Missing", ""},
    };
    for (const C& c : cases) {
        const QString buffer = ini.csGetProfileString(c.section, c.key);
        // Every read is 256 characters long, whether the key is found or not.
        EXPECT_EQ(buffer.size(), 256) << c.key.toStdString();
        EXPECT_EQ(csCutAtNull(buffer), c.expected) << c.key.toStdString();
    }
    // A missing key gives a buffer that is entirely NULs.
    EXPECT_EQ(ini.csGetProfileString("設定", "Missing"), QString(256, QChar(0)));
    // Reads, even of missing keys, leave csErrMsg empty.
    EXPECT_TRUE(ini.csErrMsg.isEmpty());
}

TEST_F(IniFileTest, ValueOver255BytesIsCutWithoutSplittingACharacter) {
    // 130 double-byte characters are 260 bytes: 127 of them (254 bytes) fit in 255.
    EXPECT_EQ(csCutAtNull(ini.csGetProfileString("設定", "Long")), QString(127, QChar(0x3042)));
}

TEST_F(IniFileTest, ReadsLeadingNumber) {
    // Only the leading digits count, so "12abc" gives 12; a value with no leading digits, or a
    // missing key, gives 0.
    EXPECT_EQ(ini.nGetProfileLong("設定", "Count"), 12);
    EXPECT_EQ(ini.nGetProfileLong("設定", "Word"), 0);
    EXPECT_EQ(ini.nGetProfileLong("設定", "Missing"), 0);
}

TEST_F(IniFileTest, WritesAndReportsTheProfileResult) {
    // A successful write gives a nonzero result.
    EXPECT_NE(ini.iWriteProfileString("新規", "キー", "値 1"), 0);
    EXPECT_EQ(csCutAtNull(ini.csGetProfileString("新規", "キー")), QString("値 1"));
    // Writing a new section leaves the sections already in the file readable.
    EXPECT_EQ(csCutAtNull(ini.csGetProfileString("接続情報", "接続情報")),
              QString("Provider=SQLite;Data Source=base.db"));
    // A key that would corrupt the file is not written; that is a result, not an error.
    EXPECT_EQ(ini.iWriteProfileString("新規", "a=b", "x"), 0);
    EXPECT_TRUE(ini.csErrMsg.isEmpty());
}

TEST(IniFileInit, EmptyNameAndMissingFile) {
    testsupport::TempProgramFolder folder;
    clsZeqIniFile ini;
    EXPECT_EQ(ini.iInit(""), -1);
    EXPECT_EQ(ini.csErrMsg, QString("Iniファイル名を指定してください。"));

    const QString missing = folder.file("nothere.ini");
    EXPECT_EQ(ini.iInit(missing), -1);
    EXPECT_EQ(ini.csErrMsg, "指定されたIni（" + missing + "）ファイルが見つかりません。");
    // The name is kept even though iInit failed, and reads then give the all-NUL buffer.
    EXPECT_EQ(ini.fileName(), missing);
    EXPECT_EQ(ini.csGetProfileString("接続情報", "接続情報"), QString(256, QChar(0)));

    // The error text is never cleared by a later success.
    folder.write("here.ini", "[a]\r\nb=1\r\n");
    EXPECT_EQ(ini.iInit(folder.file("here.ini")), 0);
    EXPECT_EQ(ini.csErrMsg, "指定されたIni（" + missing + "）ファイルが見つかりません。");
    // The lookup finds section a and key b even though they are asked for as "A" and "B".
    EXPECT_EQ(csCutAtNull(ini.csGetProfileString("A", "B")), QString("1"));
}

TEST(IniFileInit, FolderIsNoIniFile) {
    testsupport::TempProgramFolder folder;
    clsZeqIniFile ini;
    // A folder is refused even though it exists.
    EXPECT_EQ(ini.iInit(folder.path()), -1);
}

}  // namespace
