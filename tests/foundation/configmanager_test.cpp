// The configuration manager: DataPath and Database keys of "UserDataCtrl.ini" in one
// keyed collection, every key checked for a value except the login keys.

#include <gtest/gtest.h>

#include <ostream>

#include "foundation/clsConfigManager.h"
#include "foundation/modSysIni.h"
#include "program_folder.h"

namespace {

const QString kSample = QStringLiteral(
    "[DataPath]\r\n"
    "MapPath=\\MAP\r\n"
    "DataDir = \\データ\r\n"
    "EmptyDir=\r\n"
    "Server=dup\r\n"
    "[Database]\r\n"
    "Server=srv1\r\n"
    "Catalog=Sorvelta\r\n"
    "UserID=\r\n"
    "Catalog2=Sorvelta\0x\r\n");

QString cut(const QString& item) { return modSysIni::csCutAtNull(item); }

// Keys come back in the order asked for, the DataPath list first and then the Database list, so
// index i of the collection lines up with keys[i] below.
TEST(ConfigManager, ReadsEveryKeyOfBothListsInOrder) {
    testsupport::TempProgramFolder folder;
    folder.write(QStringLiteral("UserDataCtrl.ini"), kSample);
    QString error;
    // The first list is looked up in the DataPath section and the second in the Database section,
    // so "Server" reads srv1 and never the DataPath "dup". The error text is only printed if the
    // assertion fails.
    const auto settings = clsConfigManager().Load(
        {"MapPath", "DataDir"}, {"Server", "Catalog", "UserID", "PassWD"}, &error);
    ASSERT_TRUE(settings.has_value()) << error.toStdString();
    // There are six entries, two DataPath and four Database keys: PassWD counts even though the
    // file has no such line, because the login keys are not checked for a value.
    ASSERT_EQ(settings->count(), 6);
    const QStringList keys{"MapPath", "DataDir", "Server", "Catalog", "UserID", "PassWD"};
    // DataDir is written with blanks around the '=' but comes back without them, and UserID and
    // PassWD are both expected to be empty.
    const QStringList values{"\\MAP", "\\データ", "srv1", "Sorvelta", "", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(settings->key(i), keys[i]);
        EXPECT_EQ(cut(settings->item(i)), values[i]) << keys[i].toStdString();
    }
    // A value comes back as the whole read buffer: the value and NULs after it.
    EXPECT_EQ(settings->item(0).size(), 256);
    // "\MAP" takes indices 0 to 3, so index 4 is the first padding NUL of the 256-character
    // buffer.
    EXPECT_EQ(settings->item(0).at(4), QChar(u'\0'));
    // The login keys left empty or absent are the empty text, not a NUL buffer.
    EXPECT_EQ(settings->item(4), QString());
    // PassWD, absent from the file, gives the same empty text as UserID, which is present but has
    // no value.
    EXPECT_EQ(settings->item(5), QString());
    // Keys are found without regard to case.
    EXPECT_EQ(cut(settings->item(QStringLiteral("mappath")).value_or("?")),
              QStringLiteral("\\MAP"));
}

TEST(ConfigManager, TheLastKeyOfEachListIsRead) {
    testsupport::TempProgramFolder folder;
    folder.write(QStringLiteral("UserDataCtrl.ini"), kSample);
    // The error pointer may be left out when the caller needs no text.
    const auto one = clsConfigManager().Load({"MapPath"}, {"Catalog"});
    ASSERT_TRUE(one.has_value());
    // One key from each list gives a collection of two, with Catalog at index 1.
    ASSERT_EQ(one->count(), 2);
    EXPECT_EQ(cut(one->item(1)), QStringLiteral("Sorvelta"));
    // ... so a missing key at the end of a list is noticed.
    EXPECT_FALSE(clsConfigManager().Load({"MapPath", "NoSuchDir"}, {"Catalog"}).has_value());
}

// A single failing Load call, given as the two key lists, together with the exact error text it
// must leave.
struct FailCase {
    const char* name;
    QStringList dataPathKeys;
    QStringList databaseKeys;
    QString error;
};
// GoogleTest uses this to print a failing case by its name rather than as the raw bytes of the
// struct.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ConfigManagerFails : public ::testing::TestWithParam<FailCase> {};

// Every case reads the same sample file, so only the key lists decide which failure happens.
TEST_P(ConfigManagerFails, ReturnsNoCollection) {
    const FailCase& c = GetParam();
    testsupport::TempProgramFolder folder;
    folder.write(QStringLiteral("UserDataCtrl.ini"), kSample);
    QString error;
    EXPECT_FALSE(clsConfigManager().Load(c.dataPathKeys, c.databaseKeys, &error).has_value());
    EXPECT_EQ(error, c.error);
}

// One text covers both kinds of duplicate: the same key in both lists, and the same key twice in
// one list with a different case.
const QString kDuplicate =
    QStringLiteral("このキーは既にこのコレクションの要素に割り当てられています。");

// The login exemption applies only to the exact spelling UserID in the Database list. "userid"
// matches the empty line without regard to case and then fails the empty check, and UserID in the
// DataPath list fails too. The last argument names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigManagerFails,
    ::testing::Values(
        FailCase{"missing_datapath_key",
                 {"MapPath", "Nothing"},
                 {"Server"},
                 QStringLiteral("設定情報（DataPath:Nothing）が取得できませんでした。")},
        FailCase{"empty_datapath_value",
                 {"EmptyDir"},
                 {"Server"},
                 QStringLiteral("設定情報（DataPath:EmptyDir）が取得できませんでした。")},
        FailCase{"missing_database_key",
                 {"MapPath"},
                 {"Password"},
                 QStringLiteral("設定情報（Database:Password）が取得できませんでした。")},
        FailCase{"login_key_in_other_case_is_no_exception",
                 {"MapPath"},
                 {"userid"},
                 QStringLiteral("設定情報（Database:userid）が取得できませんでした。")},
        FailCase{"login_key_outside_database",
                 {"UserID"},
                 {"Server"},
                 QStringLiteral("設定情報（DataPath:UserID）が取得できませんでした。")},
        FailCase{"same_key_in_both_lists", {"Server"}, {"Server"}, kDuplicate},
        FailCase{"nul_inside_a_value",
                 {"MapPath"},
                 {"Catalog2"},
                 "UserDataCtrl.ini の [Database] Catalog2 に NUL 文字が含まれています。"},
        FailCase{
            "same_key_in_one_list_other_case", {"MapPath", "MAPPATH"}, {"Server"}, kDuplicate}),
    [](const auto& info) { return std::string(info.param.name); });

// No file is written here. The path in the text depends on the temporary folder, so only the text
// before it and after it is compared.
TEST(ConfigManager, MissingFileFails) {
    testsupport::TempProgramFolder folder;
    QString error;
    EXPECT_FALSE(clsConfigManager().Load({"MapPath"}, {"Server"}, &error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("設定ファイル（"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("UserDataCtrl.ini）が開けませんでした。")))
        << error.toStdString();
}

}  // namespace
