// The login-user file "loginuser.qov" into gLoginUser.

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/ModSysMenu.h"
#include "foundation/globals.h"
#include "platform/ui/msgbox.h"
#include "program_folder.h"

namespace {

// The prompt expected whenever reading the login-user file fails.
const QString kReadError = QStringLiteral("ログイン情報取得時にエラーが発生しました。");

// Checks the state vClearLoginUser leaves: numeric members 0, text members empty, and both date
// members holding the text "0" rather than being empty.
void expectCleared(const typLoginUser& u) {
    EXPECT_EQ(u.kyotenCd, 0);
    EXPECT_EQ(u.kyotenEb, 0);
    EXPECT_EQ(u.AccessLevel, 0);
    EXPECT_EQ(u.Kubun, 0);
    for (const QString* s :
         {&u.LoginId, &u.Name, &u.NameKana, &u.AreaWord, &u.AccessJobNo, &u.AccessName})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(u.MakeDate, QString("0"));
    EXPECT_EQ(u.LoginDate, QString("0"));
}

// Checks that exactly one box was recorded, with the read-error prompt, the critical icon and the
// fixed title.
void expectReadErrorShown(const ui::MsgBoxScript& script) {
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, kReadError);
    EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    EXPECT_EQ(script.shown()[0].title, QString("予想外のエラー"));
}

// With no file, iLoadLoginUser returns 2 and clears the record, overwriting the values set just
// before, and shows no box.
TEST(LoginUser, MissingFileGivesTwoAndClearedRecord) {
    testsupport::TempProgramFolder folder;
    ui::MsgBoxScript script;
    gLoginUser.LoginId = "left over";
    gLoginUser.kyotenCd = 9;
    EXPECT_EQ(ModSysMenu::iLoadLoginUser(), 2);
    expectCleared(gLoginUser);
    EXPECT_TRUE(script.shown().empty());
}

// Each "[Key]=value" line fills the matching member. Numbers are rounded, and a blank before a
// number is accepted, so "[kyotenEb]= 12" gives 12.
TEST(LoginUser, ReadsEveryItemAndDropsThePassword) {
    testsupport::TempProgramFolder folder;
    folder.write("loginuser.qov",
                 "[LoginDate]=2024/06/01 09:00:00\r\n"
                 "[kyotenCd]=3\r\n"
                 "[kyotenEb]= 12\r\n"
                 "[LoginId]=yamada\r\n"
                 "[LoginPass]=s3cret\r\n"
                 "[Name]=山田 太郎\r\n"
                 "[NameKana]=ﾔﾏﾀﾞ ﾀﾛｳ\r\n"
                 "[AreaWord]=東京\r\n"
                 "[AccessLevel]=2.5\r\n"
                 "[AccessName]=管理者\r\n"
                 "[AccessJobNo]=J01\r\n"
                 "[Kubun]=3.5\r\n"
                 "[MakeDate]=2024/05/31\r\n");
    ui::MsgBoxScript script;
    EXPECT_EQ(ModSysMenu::iLoadLoginUser(), 1);
    EXPECT_TRUE(script.shown().empty());
    const typLoginUser& u = gLoginUser;
    EXPECT_EQ(u.kyotenCd, 3);
    EXPECT_EQ(u.kyotenEb, 12);
    EXPECT_EQ(u.LoginId, QString("yamada"));
    EXPECT_EQ(u.Name, QString("山田 太郎"));
    EXPECT_EQ(u.NameKana, QString("ﾔﾏﾀﾞ ﾀﾛｳ"));
    EXPECT_EQ(u.AreaWord, QString("東京"));
    EXPECT_EQ(u.AccessLevel, 2);  // halves to even
    EXPECT_EQ(u.AccessName, QString("管理者"));
    EXPECT_EQ(u.AccessJobNo, QString("J01"));
    // 3.5 rounds up to 4 because 4 is the even neighbour, while 2.5 above went down to 2.
    EXPECT_EQ(u.Kubun, 4);
    EXPECT_EQ(u.MakeDate, QString("2024/05/31"));
    EXPECT_EQ(u.LoginDate, QString("2024/06/01 09:00:00"));
    // The password went nowhere in the record.
    for (const QString* s : {&u.LoginId, &u.Name, &u.NameKana, &u.AreaWord, &u.AccessJobNo,
                             &u.AccessName, &u.MakeDate, &u.LoginDate})
        EXPECT_FALSE(s->contains("s3cret"));
}

// Each case gets a fresh folder and file. The record is cleared by the load, so members the file
// does not name keep their cleared values.
TEST(LoginUser, ItemRules) {
    struct C {
        const char* name;
        QString content;
        QString loginId;
        QString userName;
        int16_t accessLevel;
    };
    // Rules covered: keys match case-sensitively; a later item overwrites an earlier one; a comma
    // outside double quotes starts a new item on the same line; a quoted item keeps its comma; a
    // non-numeric number reads as 0; a leading number is taken from "7x"; other lines are skipped;
    // and the last line needs no line end.
    const C cases[] = {
        {"case_different_prefix_ignored", "[loginid]=x\r\n[NAME]=y\r\n[LoginId]=ok\r\n", "ok", "",
         0},
        {"later_item_wins", "[LoginId]=a\r\n[LoginId]=b\r\n", "b", "", 0},
        {"comma_splits_value", "[Name]=山田,[LoginId]=z\r\n", "z", "山田", 0},
        {"quoted_item_keeps_comma", "\"[Name]=山田,太郎\"\r\n", "", "山田,太郎", 0},
        {"non_numeric_number_is_zero", "[AccessLevel]=abc\r\n[LoginId]=q\r\n", "q", "", 0},
        {"leading_number_taken", "[AccessLevel]=7x\r\n", "", "", 7},
        {"unknown_items_ignored", "hello\r\n[Other]=1\r\n\r\n[Name]=n\r\n", "", "n", 0},
        {"no_final_line_end", "[LoginId]=last", "last", "", 0},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder folder;
        folder.write("loginuser.qov", c.content);
        ui::MsgBoxScript script;
        // Every case returns 1, the result for a file that exists and reads without error.
        EXPECT_EQ(ModSysMenu::iLoadLoginUser(), 1);
        EXPECT_EQ(gLoginUser.LoginId, c.loginId);
        EXPECT_EQ(gLoginUser.Name, c.userName);
        EXPECT_EQ(gLoginUser.AccessLevel, c.accessLevel);
        EXPECT_EQ(gLoginUser.MakeDate, QString("0"));  // not in the file: stays cleared
        EXPECT_TRUE(script.shown().empty());
    }
}

// A number that does not fit 16 bits stops reading with -1 and the read-error box. Items before it
// stay set, and items after it are never read.
TEST(LoginUser, NumberBeyond16BitsFailsWithMessageKeepingEarlierItems) {
    testsupport::TempProgramFolder folder;
    folder.write("loginuser.qov", "[LoginId]=first\r\n[AccessLevel]=40000\r\n[Name]=after\r\n");
    ui::MsgBoxScript script;
    EXPECT_EQ(ModSysMenu::iLoadLoginUser(), -1);
    expectReadErrorShown(script);  // once: the loader adds no second box
    EXPECT_EQ(gLoginUser.LoginId, QString("first"));
    // The Name item comes after the bad number, so it stays as cleared.
    EXPECT_TRUE(gLoginUser.Name.isEmpty());
}

// iReadLoginUserFile itself returns -1 and shows the box when the file is missing, where
// iLoadLoginUser returns 2 silently. It returns 0 when the file reads.
TEST(LoginUser, ReadFileDirectly) {
    testsupport::TempProgramFolder folder;
    ui::MsgBoxScript script;
    // No file: the reader itself reports the failure.
    EXPECT_EQ(ModSysMenu::iReadLoginUserFile(), -1);
    expectReadErrorShown(script);

    folder.write("loginuser.qov", "[Kubun]=1\r\n");
    // Clearing the recorded boxes lets the second call be checked for showing nothing.
    script.clear();
    EXPECT_EQ(ModSysMenu::iReadLoginUserFile(), 0);
    EXPECT_EQ(gLoginUser.Kubun, 1);
    EXPECT_TRUE(script.shown().empty());
}

// The login id alone, as the delete logs record it: the first "[LoginId]=" item, whatever
// else the file holds; "" without one; "-1" after the box when there is no file.
TEST(LoginUser, LoginIdForTheDeleteLogs) {
    // One folder is reused: each case rewrites the file before csGetLoginId reads it.
    testsupport::TempProgramFolder folder;
    ui::MsgBoxScript script;
    // The first case takes the id after a comma mid-line, and the out-of-range AccessLevel after
    // it causes no failure or box. The third case shows a lowercase key is not matched and gives
    // "".
    struct Case {
        const char* content;
        const char* id;
    } const cases[] = {
        {"[Name]=x,[LoginId]=u01,[AccessLevel]=99999\r\n[LoginId]=u02\r\n", "u01"},
        {"[LoginId]=\r\n", ""},
        {"[loginid]=lower\r\n[Name]=x\r\n", ""},
    };
    for (const Case& c : cases) {
        folder.write("loginuser.qov", QString::fromUtf8(c.content));
        EXPECT_EQ(ModSysMenu::csGetLoginId(), QString::fromUtf8(c.id)) << c.content;
    }
    EXPECT_TRUE(script.shown().empty());
    // Removing the file sends the next call down the missing-file path: the text "-1" and one
    // read-error box.
    QFile::remove(folder.file("loginuser.qov"));
    EXPECT_EQ(ModSysMenu::csGetLoginId(), QString("-1"));
    expectReadErrorShown(script);
}

// Clearing touches only the global record, so no folder or file is needed.
TEST(LoginUser, ClearSetsDatesToZeroText) {
    gLoginUser.AccessLevel = 5;
    gLoginUser.AreaWord = "x";
    ModSysMenu::vClearLoginUser();
    expectCleared(gLoginUser);
}

}  // namespace
