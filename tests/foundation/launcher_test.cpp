// The program launcher: starts a program from a command line, waits for its end and
// reports success only for exit code 0.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "foundation/cls_AnoExeKickV2.h"

namespace {

// A program that waits a little before it records its arguments, so that a launcher
// that did not wait would find nothing recorded, and ends with its first argument as the
// exit code.
const char kScript[] =
    "#!/bin/sh\n"
    "sleep 0.3\n"
    "out=\"$(dirname \"$0\")/args.txt\"\n"
    ": > \"$out\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
    "exit \"${1:-0}\"\n";

// Fixture giving each test a fresh temporary folder that holds an executable copy of kScript
// inside a subfolder whose name contains a blank.
class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary directory is created by the member's constructor, so a failed creation
        // stops the test before any file is written.
        ASSERT_TRUE(dir_.isValid());
        // A folder with a blank in its name: the command line must quote it.
        folder_ = dir_.filePath(QStringLiteral("tool folder"));
        ASSERT_TRUE(QDir().mkpath(folder_));
        script_ = folder_ + QStringLiteral("/kick.sh");
        QFile f(script_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kScript);
        f.close();
        // Owner read, write and execute are set so the launcher can run the script directly
        // through its first line.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Builds a command line with the script path in double quotes, then a blank, then the argument
    // text unchanged; for example, args "7 abc" gives the quoted path followed by 7 abc.
    QString command(const QString& args) const {
        return QLatin1Char('"') + script_ + QStringLiteral("\" ") + args;
    }
    // Reads back the lines the script wrote. When the file is absent it returns a single marker
    // line, so the expectation compares unequal instead of matching an empty list.
    QStringList recorded() const {
        QFile f(folder_ + QStringLiteral("/args.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<nothing recorded>")};
        // SkipEmptyParts drops the empty piece after the final newline. It would also drop any
        // argument that is an empty string.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
    QString folder_;
    QString script_;
};

// One launcher run: the argument text, the status iExecCmd must return, and the lines the script
// must have recorded.
struct RunCase {
    const char* name;
    QString args;
    // 0 when the script exits with 0, and -1 for every other exit code in these cases.
    int16_t status;
    QStringList recorded;
};
// Lets gtest print a case by its name in test output instead of dumping its bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LauncherRuns : public Launcher, public ::testing::WithParamInterface<RunCase> {};

TEST_P(LauncherRuns, WaitsForTheEndAndReportsTheExitCode) {
    const RunCase& c = GetParam();
    cls_AnoExeKickV2 kick;
    const QString cmd = command(c.args);
    // iExecCmd is checked before recorded() reads the file. The file only holds the arguments if
    // the call blocked past the script's delay.
    EXPECT_EQ(kick.iExecCmd(cmd), c.status);
    // Recorded before iExecCmd returned: the launcher waited for the end.
    EXPECT_EQ(recorded(), c.recorded);
    // On failure the error text is the fixed prefix, a carriage return, and the exact command line
    // that was passed. A fresh launcher that succeeded leaves it empty.
    EXPECT_EQ(kick.CsErrStr(),
              c.status == 0 ? QString() : QStringLiteral("起動できませんでした！\r") + cmd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherRuns,
    ::testing::Values(RunCase{"exit_0", "0", 0, {"0"}}, RunCase{"exit_1", "1", -1, {"1"}},
                      RunCase{"exit_7_with_arguments", "7 abc", -1, {"7", "abc"}},
                      RunCase{"quoted_argument_with_blanks",
                              "0 \"two words\" 日本語",
                              0,
                              {"0", "two words", "日本語"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A quoted path to a program that does not exist gives -1 and the same error text as a nonzero
// exit. A line of blanks only also gives -1 and leaves some error text.
TEST_F(Launcher, MissingProgramIsAFailureNotASuccess) {
    cls_AnoExeKickV2 kick;
    const QString cmd = QLatin1Char('"') + folder_ + QStringLiteral("/no-such-program\" 0");
    EXPECT_EQ(kick.iExecCmd(cmd), -1);
    EXPECT_EQ(kick.CsErrStr(), QStringLiteral("起動できませんでした！\r") + cmd);

    cls_AnoExeKickV2 empty;
    EXPECT_EQ(empty.iExecCmd(QStringLiteral("   ")), -1);
    EXPECT_FALSE(empty.CsErrStr().isEmpty());
}

// A later success does not clear the error text: after exit code 3 and then exit code 0, CsErrStr
// still names the failing command.
TEST_F(Launcher, SuccessKeepsTheTextOfAnEarlierFailure) {
    cls_AnoExeKickV2 kick;
    EXPECT_EQ(kick.CsErrStr(), QString());
    const QString failing = command(QStringLiteral("3"));
    EXPECT_EQ(kick.iExecCmd(failing), -1);
    EXPECT_EQ(kick.iExecCmd(command(QStringLiteral("0"))), 0);
    EXPECT_EQ(kick.CsErrStr(), QStringLiteral("起動できませんでした！\r") + failing);
}

// One splitting case: a raw command line and the list of items splitCommandLine must produce from
// it.
struct SplitCase {
    const char* name;
    QString cmdLine;
    QStringList items;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

// splitCommandLine is static, so no launcher is built. The cases show the following: backslashes
// in the program item become forward slashes while arguments keep theirs; quotes are removed; a
// backslash before a quote gives a literal quote; two backslashes before a closing quote give one
// backslash; a doubled quote inside quotes gives one quote; an empty quoted pair gives an empty
// item; and a line of blanks gives no items.
TEST_P(CommandLineSplit, ReadsTheCommandLineLikeProcessCreation) {
    EXPECT_EQ(cls_AnoExeKickV2::splitCommandLine(GetParam().cmdLine), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineSplit,
    ::testing::Values(
        SplitCase{"program_only", "tool", {"tool"}},
        SplitCase{"blanks_and_tabs", "  tool \t a   b ", {"tool", "a", "b"}},
        SplitCase{"quoted_program_path", R"("C:\My Tools\x.exe" 1)", {"C:/My Tools/x.exe", "1"}},
        SplitCase{
            "program_backslashes_are_separators", R"(\\srv\bin\run.exe)", {"//srv/bin/run.exe"}},
        SplitCase{"quoted_argument", R"(t "a b" c)", {"t", "a b", "c"}},
        SplitCase{"quotes_inside_argument", R"(t a"b c"d)", {"t", "ab cd"}},
        SplitCase{"escaped_quote", R"(t a\"b)", {"t", "a\"b"}},
        SplitCase{"backslashes_before_quote", R"(t "a\\" b)", {"t", "a\\", "b"}},
        SplitCase{"backslashes_kept_elsewhere", R"(t C:\dir\f.txt)", {"t", "C:\\dir\\f.txt"}},
        SplitCase{"doubled_quote_inside_quotes", R"(t "a""b")", {"t", "a\"b"}},
        SplitCase{"empty_quoted_argument", R"(t "" x)", {"t", "", "x"}},
        SplitCase{"empty_line", "   ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
