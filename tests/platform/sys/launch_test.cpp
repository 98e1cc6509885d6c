/*
 * Checks sys::startProgram, which starts a program without waiting, and sys::runProgramAndWait,
 * which returns a Finished result once the program ends. The Launching fixture puts a shell script
 * in a folder whose name holds a blank and Japanese. The script reports its folder, the
 * show-command variable and its arguments to seen.txt and logs each run, and seen, awaitSeen and
 * runs read these back. Cases cover arguments passed verbatim with no shell between, the working
 * folder and show command, relative program paths, refusals with a message and no run, exit codes
 * and signals, and waiting until the end.
 */
#include "platform/sys/launch.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

namespace {

// Builds a Launch field by field, for tests that pass only some fields; other tests build Launch
// in the order program, arguments, working folder, show command.
sys::Launch launchOf(const QString& program, const QStringList& arguments = {},
                     const QString& workingDirectory = {}, int showCommand = 0) {
    sys::Launch l;
    l.program = program;
    l.arguments = arguments;
    l.workingDirectory = workingDirectory;
    l.showCommand = showCommand;
    return l;
}

// A folder holding a small shell script that writes what it was started with — its working
// folder, the show-command variable, the number of its arguments, then each argument on a
// line of its own — to "seen.txt" in the test folder. It writes beside and renames, so the
// file is whole once it is there; each run also adds a line to "runs.log".
class Launching : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved first, so TearDown can restore the folder that some cases change.
        before_ = QDir::currentPath();
        ASSERT_TRUE(tmp_.isValid());
        root_ = tmp_.path();
        // The program's own folder has a blank and Japanese in its name.
        ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("帳票 プログラム")));
        script_ = root_ + QStringLiteral("/帳票 プログラム/report.sh");
        // QString::arg fills %1 with the test folder and %2 with the variable name; printf's %s is
        // left alone, since arg only replaces numbered markers. ${VAR-<unset>} prints <unset> only
        // when the variable is absent. pwd -P resolves links, which is why folders are compared
        // through canonical.
        writeScript(script_,
                    QStringLiteral("out='%1/seen.txt'\n"
                                   "echo run >> '%1/runs.log'\n"
                                   "printf '%s\\n' \"$(pwd -P)\" \"${%2-<unset>}\" \"$#\" \"$@\""
                                   " > \"$out.part\" && mv \"$out.part\" \"$out\"\n")
                        .arg(root_, QString::fromLatin1(sys::kShowCommandVariable)));
    }

    // Some cases change our folder or environment; the next case finds them as they were.
    void TearDown() override {
        QDir::setCurrent(before_);
        qunsetenv(sys::kShowCommandVariable);
    }

    QString path(const QString& name) const { return root_ + QLatin1Char('/') + name; }

    // Writes a #!/bin/sh script; with executable false the owner can read it but not run it, for
    // the refusal case.
    static void writeScript(const QString& file, const QString& body, bool executable = true) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("#!/bin/sh\n") + body.toUtf8());
        f.close();
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) p |= QFile::ExeOwner;
        ASSERT_TRUE(f.setPermissions(p));
    }

    // What the script reported, waiting for a started program (a loaded machine may take a
    // while); nothing when no run wrote its report within the deadline.
    struct Seen {
        QString folder;
        QString showCommand;
        QStringList arguments;
    };
    // With waitMs 0 the deadline has already expired, so a missing report returns nothing at once;
    // that fits runProgramAndWait, which returns only after the program ended.
    std::optional<Seen> seen(int waitMs = 0) const {
        const QString file = path(QStringLiteral("seen.txt"));
        const QDeadlineTimer deadline(waitMs);
        while (!QFileInfo::exists(file)) {
            if (deadline.hasExpired()) return std::nullopt;
            QThread::msleep(20);
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Every printed line ends in '\n', so the split leaves an empty last item, dropped here.
        // Folder, variable and count come before it, four items at least. An empty argument still
        // arrives as an empty line.
        if (lines.size() < 4 || lines.takeLast() != QString()) return std::nullopt;
        Seen s{lines.takeFirst(), lines.takeFirst(), {}};
        const int count = lines.takeFirst().toInt();
        // A count that disagrees with the lines left means the report does not split as expected,
        // and it is treated as no report.
        if (count != lines.size()) return std::nullopt;
        s.arguments = lines;
        return s;
    }
    // Up to a minute, for programs started without waiting.
    std::optional<Seen> awaitSeen() const { return seen(60000); }

    int runs() const {
        QFile f(path(QStringLiteral("runs.log")));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        // Each run appends 'run\n', so the newline count is the number of runs; no log means none
        // ran.
        return int(f.readAll().count('\n'));
    }

    static QString canonical(const QString& folder) {
        // Resolves links as pwd -P does, so the script's report and the expected folder can be
        // compared.
        return QFileInfo(folder).canonicalFilePath();
    }

    QString before_;
    QTemporaryDir tmp_;
    QString root_;
    QString script_;
};

// Arguments a shell would have taken apart or expanded.
const QStringList kAwkwardArguments{
    QStringLiteral("two words"),
    QStringLiteral("\"quoted\" and 'single'"),
    QStringLiteral("a;b"),
    QStringLiteral("$(touch pwned)"),
    QStringLiteral("`touch pwned`"),
    QStringLiteral("*"),
    QString(),
    QStringLiteral("$HOME"),
    QStringLiteral("患者一覧 帳票.txt"),
    QStringLiteral("back\\slash"),
    QStringLiteral("-n"),
    QStringLiteral("> redirected"),
};

TEST_F(Launching, EveryArgumentArrivesUnchangedAsOneArgument) {
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "startProgram" : "runProgramAndWait");
        // Removed before each mode, so the second mode cannot pass on the first mode's report.
        QFile::remove(path(QStringLiteral("seen.txt")));
        const sys::Launch launch{script_, kAwkwardArguments, root_};
        if (detached) {
            QString error;
            ASSERT_TRUE(sys::startProgram(launch, &error)) << error.toStdString();
        } else {
            const sys::Finished f = sys::runProgramAndWait(launch);
            ASSERT_TRUE(f.ok()) << f.error.toStdString();
        }
        const auto s = awaitSeen();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->arguments, kAwkwardArguments);
        // No file named pwned or redirected in the working folder shows that no shell saw the
        // arguments: no command was substituted and no output redirected.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pwned"))));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("redirected"))));
    }
    // Exactly one run for each mode.
    EXPECT_EQ(runs(), 2);
}

TEST_F(Launching, WorkingFolderAndShowCommandArrive) {
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("作業 フォルダ")));
    const QString work = path(QStringLiteral("作業 フォルダ"));
    // Someone who started us with a show command of our own does not hand it on.
    qputenv(sys::kShowCommandVariable, "3");
    struct Case {
        bool detached;
        QString workingDirectory;
        int showCommand;
        QString folder;
        QString variable;
    };
    // Traced: a show command of 0 leaves the variable out entirely, so the inherited 3 is not seen
    // and <unset> is reported; a nonzero one sets it to that number. An empty working folder means
    // ours, QDir::currentPath().
    const Case cases[] = {
        {false, work, 2, work, QStringLiteral("2")},
        {true, work, 3, work, QStringLiteral("3")},
        {false, QString(), 1, QDir::currentPath(), QStringLiteral("1")},
        {true, QString(), 0, QDir::currentPath(), QStringLiteral("<unset>")},
        {false, work, 0, work, QStringLiteral("<unset>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in '%2' show %3")
                         .arg(c.detached ? "startProgram" : "runProgramAndWait", c.workingDirectory)
                         .arg(c.showCommand)
                         .toStdString());
        QFile::remove(path(QStringLiteral("seen.txt")));
        sys::Launch launch{script_, {}, c.workingDirectory, c.showCommand};
        if (c.detached)
            ASSERT_TRUE(sys::startProgram(launch));
        else
            ASSERT_TRUE(sys::runProgramAndWait(launch).ok());
        const auto s = awaitSeen();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->folder, canonical(c.folder));
        EXPECT_EQ(s->showCommand, c.variable);
        EXPECT_TRUE(s->arguments.isEmpty());
    }
}

TEST_F(Launching, ARelativeProgramPathIsTakenFromOurFolderNotTheWorkingFolder) {
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("work")));
    // Our folder is root_, where the relative path exists; the working folder has no such path, so
    // the run succeeds only if the path is resolved against ours.
    ASSERT_TRUE(QDir::setCurrent(root_));
    const sys::Launch launch{QStringLiteral("./帳票 プログラム/report.sh"),
                             {QStringLiteral("x")},
                             path(QStringLiteral("work"))};
    const QString work = canonical(path(QStringLiteral("work")));

    const sys::Finished f = sys::runProgramAndWait(launch);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    // No wait is needed: runProgramAndWait returned after the script ended.
    const auto s = seen();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->folder, work);
    EXPECT_EQ(s->arguments, QStringList{QStringLiteral("x")});

    QFile::remove(path(QStringLiteral("seen.txt")));
    QString error;
    ASSERT_TRUE(sys::startProgram(launch, &error)) << error.toStdString();
    const auto detached = awaitSeen();
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->folder, work);
}

TEST_F(Launching, ProgramsThatCannotBeStartedAreRefusedInWordsAndNothingRuns) {
    writeScript(path(QStringLiteral("plain.sh")),
                QStringLiteral("echo run >> '%1/runs.log'\n").arg(root_),
                /*executable=*/false);
    // A folder named like a script, to show that the name alone does not make it runnable.
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("folder.sh")));
    // Our folder now holds report.sh, yet the bare name is still refused: a program without a
    // folder part is looked up neither here nor on the search path.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(script_).path()));
    struct Case {
        const char* why;
        QString program;
        QString mention;  // what the message names
    };
    const Case cases[] = {
        {"no program", QString(), QString()},
        {"no folder: the search path is not consulted", QStringLiteral("report.sh"),
         QStringLiteral("report.sh")},
        {"no folder, a program on the search path", QStringLiteral("sh"), QStringLiteral("sh")},
        {"missing", path(QStringLiteral("missing.sh")), path(QStringLiteral("missing.sh"))},
        {"not executable", path(QStringLiteral("plain.sh")), path(QStringLiteral("plain.sh"))},
        {"a folder", path(QStringLiteral("folder.sh")), path(QStringLiteral("folder.sh"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // With -c and 'exit 0', a shell that did start would end at once; plain.sh, if run, would
        // log a run.
        const sys::Launch launch =
            launchOf(c.program, {QStringLiteral("-c"), QStringLiteral("exit 0")});
        QString error;
        EXPECT_FALSE(sys::startProgram(launch, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(c.mention)) << error.toStdString();
        // Called without a place for the message, it still refuses.
        EXPECT_FALSE(sys::startProgram(launch));  // no place for the words: still refused

        const sys::Finished f = sys::runProgramAndWait(launch);
        EXPECT_FALSE(f.started);
        EXPECT_FALSE(f.ok());
        // Both functions refuse with the same message.
        EXPECT_EQ(f.error, error);
    }
    // A program that can run, started last, is the only run there was.
    ASSERT_TRUE(sys::startProgram(launchOf(script_)));
    EXPECT_TRUE(awaitSeen());
    // runs.log has one line, so plain.sh, which writes to it, never ran.
    EXPECT_EQ(runs(), 1);
}

TEST_F(Launching, AWorkingFolderThatIsMissingIsAFailureNotARun) {
    const sys::Launch launch{script_, {}, path(QStringLiteral("missing"))};
    QString error;
    EXPECT_FALSE(sys::startProgram(launch, &error));
    EXPECT_FALSE(error.isEmpty());
    const sys::Finished f = sys::runProgramAndWait(launch);
    EXPECT_FALSE(f.started);
    EXPECT_FALSE(f.error.isEmpty());
    // The script never logged a run.
    EXPECT_EQ(runs(), 0);
}

TEST_F(Launching, ExitCodesAndSignalsAreReportedAsSuch) {
    struct Case {
        const char* body;
        bool crashed;
        int exitCode;  // checked when not crashed
        bool ok;
    };
    const Case cases[] = {
        {"exit 0", false, 0, true},        {"exit 1", false, 1, false},
        {"exit 7", false, 7, false},       {"exit 255", false, 255, false},
        {"kill -TERM $$", true, 0, false}, {"kill -KILL $$", true, 0, false},
    };
    const QString program = path(QStringLiteral("ends.sh"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        writeScript(program, QString::fromLatin1(c.body) + QLatin1Char('\n'));
        const sys::Finished f = sys::runProgramAndWait(launchOf(program));
        // The program started in every case, even when it failed. crashed tells a signal from an
        // exit code, and ok holds only for exit 0.
        EXPECT_TRUE(f.started);
        EXPECT_TRUE(f.error.isEmpty());
        EXPECT_EQ(f.crashed, c.crashed);
        // After a signal the exit code is not compared.
        if (!c.crashed) {
            EXPECT_EQ(f.exitCode, c.exitCode);
        }
        EXPECT_EQ(f.ok(), c.ok);
    }
}

TEST_F(Launching, RunAndWaitReturnsOnlyOnceTheProgramHasEnded) {
    const QString program = path(QStringLiteral("slow.sh"));
    // Sleeps a second before writing done.txt, so the file exists on return only if the call
    // waited for the end.
    writeScript(
        program,
        QStringLiteral("sleep 1\necho done > '%1'\n").arg(path(QStringLiteral("done.txt"))));
    const sys::Finished f = sys::runProgramAndWait(launchOf(program));
    EXPECT_TRUE(f.ok());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("done.txt"))));
}

}  // namespace
