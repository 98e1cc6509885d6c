// The system settings file reader, the folder getters and the small file and value helpers.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <stdexcept>

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "program_folder.h"

using namespace modSysIni;

namespace {

// The prompt prefix for a missing key when the switch asks for a message. The key follows after a
// carriage return, in square brackets.
const QString kMissingKeyText =
    QStringLiteral("システム設定ファイルに、指定の項目が見つかりません。");

// One lookup case: the lines of Massage.ini, the key as passed, and the value vntGetSysIni must
// give.
struct SysIniCase {
    const char* name;
    QStringList lines;
    QString key;
    QVariant expected;  // invalid: Empty
};

void PrintTo(const SysIniCase& c, std::ostream* os) { *os << c.name; }

class SysIniTable : public ::testing::TestWithParam<SysIniCase> {};

// Both validity and text are compared, so an empty value that was found differs from a missing
// key. With the switch false, no box is shown in either case.
TEST_P(SysIniTable, ReadsKeyAsTheSuiteDoes) {
    const SysIniCase& c = GetParam();
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni(c.lines);
    ui::MsgBoxScript script;

    const QVariant v = vntGetSysIni(c.key, false);
    EXPECT_EQ(v.isValid(), c.expected.isValid());
    EXPECT_EQ(v.toString(), c.expected.toString());
    EXPECT_TRUE(script.shown().empty());
}

// Blanks around the key are trimmed on both the file side and the asked side. Keys match
// case-sensitively, and values keep their blanks. The line splits at the first "=", a full-width
// equals also splits it, the first of repeated keys wins, and a leading tab is not trimmed, so the
// key is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, SysIniTable,
    ::testing::Values(
        SysIniCase{"plain", {"BASEID=0312"}, "BASEID", QString("0312")},
        SysIniCase{"blanks_around_key", {" BASEID =0312"}, "BASEID", QString("0312")},
        SysIniCase{"asked_with_blanks", {"BASEID=0312"}, " BASEID ", QString("0312")},
        SysIniCase{"other_case_not_found", {"baseid=0312"}, "BASEID", QVariant()},
        SysIniCase{"value_keeps_leading_blank", {"JOBCODE= 5"}, "JOBCODE", QString(" 5")},
        SysIniCase{"value_keeps_trailing_blank", {"JOBCODE=5  "}, "JOBCODE", QString("5  ")},
        SysIniCase{"value_holds_equals", {"COND=a=b=c"}, "COND", QString("a=b=c")},
        SysIniCase{"first_of_repeated_key",
                   {"WALLPAPER=one.bmp", "WALLPAPER=two.bmp"},
                   "WALLPAPER",
                   QString("one.bmp")},
        SysIniCase{
            "line_without_equals_ignored", {"BASEID", "BASEID=0312"}, "BASEID", QString("0312")},
        SysIniCase{"japanese_key", {"LAST_CALC_FLG=1", "和タイプ=2"}, "和タイプ", QString("2")},
        SysIniCase{"full_width_equals_as_equals", {"和タイプ＝3"}, "和タイプ", QString("3")},
        SysIniCase{"empty_value_found", {"JOBCODE="}, "JOBCODE", QString("")},
        SysIniCase{"missing_key_empty", {"BASEID=0312"}, "JOBCODE", QVariant()},
        SysIniCase{"tab_is_not_trimmed", {"\tBASEID=0312"}, "BASEID", QVariant()}),
    [](const ::testing::TestParamInfo<SysIniCase>& info) { return std::string(info.param.name); });

// CR alone, CR LF, LF, and the end of the file without a line end each end a line, so all four
// keys are found.
TEST(SysIni, LineEndsCrOnlyAndCrLf) {
    testsupport::TempProgramFolder folder;
    folder.write("Massage.ini", "A=1\rB=2\r\nC=3\nD=4");
    for (const auto& [k, v] : {std::pair{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}})
        EXPECT_EQ(vntGetSysIni(k, false).toString(), QString(v)) << k;
}

TEST(SysIni, LongJapaneseValueComesBackWhole) {
    // No 255-byte limit here: the file is read as lines, not through the profile functions.
    testsupport::TempProgramFolder folder;
    const QString value = QString(200, QChar(0x3042));  // 400 bytes in CP932
    folder.writeMassageIni({"和タイプ=" + value});
    EXPECT_EQ(vntGetSysIni("和タイプ", false).toString(), value);
}

// With the switch true, a missing key gives a valid empty string, not Empty. One critical box
// names the key exactly as passed, blanks included.
TEST(SysIni, MissingKeyWithSwitchShowsKeyAsPassed) {
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni({"BASEID=0312"});
    ui::MsgBoxScript script;

    const QVariant v = vntGetSysIni(" WALLPAPER ", true);
    EXPECT_TRUE(v.isValid());
    EXPECT_EQ(v.toString(), QString(""));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, kMissingKeyText + "\r[ WALLPAPER ]");
    EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    EXPECT_EQ(script.shown()[0].title, QString("警告！"));
}

// A missing file is fatal whatever the switch: one critical box, then ProgramEnded is thrown.
TEST(SysIni, MissingFileShowsMessageAndEndsProgram) {
    testsupport::TempProgramFolder folder;  // no Massage.ini
    ui::MsgBoxScript script;
    sys::ScopedEndHandler end;
    // Both switch values give the same box, so the switch only matters once the file exists.
    for (bool sw : {true, false}) {
        script.clear();
        EXPECT_THROW(vntGetSysIni("BASEID", sw), sys::ProgramEnded);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].prompt, QString("システム設定ファイルが見つかりません。"));
        EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
        EXPECT_EQ(script.shown()[0].title, QString("警告！"));
    }
}

// Nothing is cached between calls: rewriting the file changes the next result.
TEST(SysIni, ReadsAfreshOnEveryCall) {
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni({"JOBCODE=1"});
    EXPECT_EQ(vntGetSysIni("JOBCODE", false).toString(), QString("1"));
    folder.writeMassageIni({"JOBCODE=2"});
    EXPECT_EQ(vntGetSysIni("JOBCODE", false).toString(), QString("2"));
}

// Each getter joins the value to the program folder, turns backslashes into "/" and ends with "/".
// For example, "DATA\sub" gives the folder, "/DATA/sub/". A leading or trailing backslash in the
// value makes no difference.
TEST(SysIni, FolderGettersJoinWindowsValues) {
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni(
        {"SYSTEM_SYS=\\SYS", "SYSTEM_TMP=\\TMP\\", "SYSTEM_ICON=\\ICON", "SYSTEM_DATA=DATA\\sub"});
    ui::MsgBoxScript script;
    EXPECT_EQ(csGetSysPath(), folder.path() + "/SYS/");
    EXPECT_EQ(csGetTmpPath(), folder.path() + "/TMP/");
    EXPECT_EQ(csGetIconPath(), folder.path() + "/ICON/");
    EXPECT_EQ(csGetDataPath(), folder.path() + "/DATA/sub/");
    EXPECT_TRUE(script.shown().empty());
}

// A NUL anywhere in the value raises run-time error 52 naming the file and key, so no path is
// built from the value.
TEST(SysIni, FolderGetterRefusesAValueHoldingANul) {
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni({"SYSTEM_TMP=\\TMP" + QString(QChar(0)) + "\\..\\..\\etc"});
    try {
        (void)csGetTmpPath();
        FAIL() << "a folder holding a NUL must not be used";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 52);
        EXPECT_EQ(e.description(),
                  QStringLiteral("Massage.ini の SYSTEM_TMP に NUL 文字が含まれています。"));
    }
}

// A missing folder key shows the missing-key box, and the getter gives the program folder with a
// trailing "/".
TEST(SysIni, FolderGetterWithMissingKeyShowsMessage) {
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni({"SYSTEM_SYS=\\SYS"});
    ui::MsgBoxScript script;
    EXPECT_EQ(csGetIconPath(), folder.path() + "/");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, kMissingKeyText + "\r[SYSTEM_ICON]");
}

// joinPath turns backslashes into "/" and puts one "/" between the parts. A trailing separator of
// the second part is kept. With an empty part it returns the other part alone.
TEST(JoinPath, Table) {
    struct C {
        QString a, b, expected;
    };
    const C cases[] = {
        {"/p", "\\ICON", "/p/ICON"},
        {"/p/", "ICON", "/p/ICON"},
        {"/p\\", "\\ICON\\", "/p/ICON/"},
        {"/p", "", "/p"},
        {"", "x.ini", "x.ini"},
        {"/", "\\ICON", "/ICON"},
        {"/p", "ICON\\wall.bmp", "/p/ICON/wall.bmp"},
    };
    for (const C& c : cases)
        EXPECT_EQ(joinPath(c.a, c.b), c.expected)
            << c.a.toStdString() << " + " << c.b.toStdString();
}

// The cases show that only visible regular files count. Directories and dot files give false, even
// through a wildcard. "*" matches any run and "?" exactly one character. Names compare
// case-sensitively, a backslash before the name works as a separator, and an empty path gives
// false.
TEST(FileExist, FilesOnlyWithWildcards) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    for (const QString& name : {QString("a.txt"), QString(".hidden"), QString("noext")}) {
        // Opening for writing creates an empty file, which the QFile destructor closes.
        QFile f(d + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(d).mkdir("sub.dir"));

    struct C {
        QString path;
        bool expected;
    };
    const C cases[] = {
        {d + "/a.txt", true},
        {d + "\\a.txt", true},
        {d + "/missing.txt", false},
        {d + "/.hidden", false},
        {d + "/sub.dir", false},
        {d, false},
        {d + "/", false},
        {d + "/*.txt", true},
        {d + "/?.txt", true},
        {d + "/??.txt", false},
        {d + "/*.bmp", false},
        {d + "/*.dir", false},
        {d + "/noe*", true},
        {"", false},
        {d + "/A.TXT", false},
    };
    for (const C& c : cases) EXPECT_EQ(bFileExist(c.path), c.expected) << c.path.toStdString();

    // "*.*" finds a name without a dot, as a directory listing does.
    QTemporaryDir only;
    QFile f(only.path() + "/README");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(bFileExist(only.path() + "/*.*"));
}

// csSetCurDir makes the folder current for the whole process and returns its canonical path, a
// trailing "/" included. A missing folder raises PathNotFound.
TEST(SetCurDir, MakesFolderCurrent) {
    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = QDir(dir.path()).canonicalPath();
    EXPECT_EQ(csSetCurDir(dir.path() + "/"), real);
    EXPECT_EQ(QDir::currentPath(), real);
    EXPECT_EQ(csSetCurDir("/"), QString("/"));
    try {
        csSetCurDir(dir.path() + "/no-such-folder");
        ADD_FAILURE() << "no error";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), vb::err::PathNotFound);
    }
    // The working folder is process-wide, so it is put back for later tests.
    QDir::setCurrent(before);
}

// Keeps the text before the first NUL, giving "" when the text starts with one.
TEST(ValueHelpers, CutAtNull) {
    EXPECT_EQ(csCutAtNull("abc"), QString("abc"));
    EXPECT_EQ(csCutAtNull(QString(3, QChar(0)) + "x"), QString(""));
    EXPECT_EQ(csCutAtNull(QString("ab") + QChar(0) + "cd"), QString("ab"));
}

// Ties round to even, as 2.5 to 2, 3.5 to 4 and -2.5 to -2. Blanks around a number in text are
// accepted. Empty, Null, non-numeric text, empty text and numbers beyond 32 bits give 0.
TEST(ValueHelpers, NullToLng) {
    struct C {
        QVariant v;
        int32_t expected;
    };
    const C cases[] = {
        {QString("12"), 12},
        {QString("2.5"), 2},
        {QString("3.5"), 4},
        {2.5, 2},
        {-2.5, -2},
        {QVariant(), 0},
        {QVariant::fromValue(nullptr), 0},
        {QString("abc"), 0},
        {QString(""), 0},
        {QString(" 7 "), 7},
        {3e10, 0},  // beyond 32 bits: cannot be converted
    };
    for (const C& c : cases) EXPECT_EQ(nNullToLng(c.v), c.expected) << c.v.toString().toStdString();
}

// lenient returns the conversion's result, or its result type's default when the value is Null or
// the conversion fails. For example, "x" through CDbl gives 0.0.
TEST(ValueHelpers, LenientConversionGivesTheEmptyValueForNullAndForWhatItRefuses) {
    EXPECT_EQ(lenient(QVariant(QString("2.5")), vb::CDbl), 2.5);
    EXPECT_EQ(lenient(QVariant(), vb::CDbl), 0.0);
    EXPECT_EQ(lenient(QVariant(QString("x")), vb::CDbl), 0.0);  // 13, type mismatch
    EXPECT_EQ(lenient(QVariant(70000), vb::CInt), 0);           // 6, overflow
    EXPECT_EQ(lenient(QVariant(-7), vb::CInt), -7);
    EXPECT_EQ(lenient(QVariant::fromValue(nullptr), valueText), QString());
    // Only the run-time errors of the conversion are taken as "no value".
    EXPECT_THROW(
        lenient(
            QVariant(1),
            +[](const QVariant&) -> int { throw std::logic_error("not a conversion failure"); }),
        std::logic_error);
}

// csNullToRTrimStr trims only the right end and gives "" for Empty, Null and a type it cannot
// write as text. csNullToStr keeps both ends but raises a run-time error for such a type.
TEST(ValueHelpers, NullToRTrimStrAndNullToStr) {
    EXPECT_EQ(csNullToRTrimStr(QString("  ab  ")), QString("  ab"));
    EXPECT_EQ(csNullToRTrimStr(QVariant()), QString(""));
    EXPECT_EQ(csNullToRTrimStr(QVariant::fromValue(nullptr)), QString(""));
    EXPECT_EQ(csNullToRTrimStr(12), QString("12"));
    EXPECT_EQ(csNullToRTrimStr(QVariant::fromValue(QSize(1, 2))), QString(""));

    EXPECT_EQ(csNullToStr(QString(" ab ")), QString(" ab "));
    EXPECT_EQ(csNullToStr(QVariant()), QString(""));
    EXPECT_EQ(csNullToStr(5), QString("5"));
    EXPECT_THROW(csNullToStr(QVariant::fromValue(QSize(1, 2))), vb::RuntimeError);
}

// Date columns come back as dates; the record classes and the SQL carry them as
// "yyyy/mm/dd" text, so both helpers must give that form, not the ISO one.
TEST(ValueHelpers, DatesAndFlagsAsTheRuntimeWritesThem) {
    struct C {
        QVariant v;
        QString expected;
    };
    // A date-time at exact midnight loses its time. Otherwise the hour has no leading zero while
    // minutes and seconds keep two digits. Booleans give "True" and "False".
    const C cases[] = {
        {QDate(2024, 4, 1), "2024/04/01"},
        {QDateTime(QDate(2024, 4, 1), QTime(0, 0)), "2024/04/01"},
        {QDateTime(QDate(2024, 12, 31), QTime(9, 5, 3)), "2024/12/31 9:05:03"},
        {QTime(13, 0, 7), "13:00:07"},
        {true, "True"},
        {false, "False"},
    };
    // Both helpers must give the same text for every case.
    for (const C& c : cases) {
        EXPECT_EQ(csNullToRTrimStr(c.v), c.expected);
        EXPECT_EQ(csNullToStr(c.v), c.expected);
    }
}

// The dates are written digit by digit for speed: the text must stay the one of the date
// formats, for short and long years and for times with and without hours of two digits.
TEST(ValueHelpers, DateTextIsTheDateFormatsText) {
    // Years under 1000, over 9999 and below zero test the digit-by-digit text at the edges of Qt's
    // "yyyy" form.
    const QDate dates[] = {{1, 1, 1},     {999, 12, 31},  {1000, 1, 1},  {1899, 12, 30},
                           {2024, 2, 29}, {9999, 12, 31}, {10000, 1, 1}, {-44, 3, 15}};
    // Half a second past midnight is not midnight, so it keeps a time of "0:00:00".
    const QTime times[] = {QTime(0, 0), QTime(0, 0, 0, 500), QTime(9, 5, 3), QTime(23, 59, 59)};
    for (const QDate& d : dates) {
        EXPECT_EQ(valueText(d), d.toString(QStringLiteral("yyyy/MM/dd")))
            << qPrintable(d.toString());
        for (const QTime& t : times) {
            const QDateTime dt(d, t);
            // The expected text is the date alone only for exact midnight. Otherwise it is the
            // date, a blank, and "H:mm:ss" with an unpadded hour.
            const QString expected = t == QTime(0, 0)
                                         ? d.toString(QStringLiteral("yyyy/MM/dd"))
                                         : dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
            EXPECT_EQ(valueText(dt), expected) << qPrintable(dt.toString());
        }
    }
}

}  // namespace
