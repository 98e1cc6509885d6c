// The README's first command as a newcomer meets it once the build is done: scripts/start-demo
// in a fresh working folder, the demo folder given as the README gives it (relative), this
// build's programs started headless. Each program must still be running a few seconds after
// its start, in a demo folder that holds every file its windows read.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "demo_builder.h"
#include "platform/map/gazetteer.h"

namespace {

// The two trees this build came from and went into.
const QString kSourceDir = QStringLiteral(PK_SOURCE_DIR);
const QString kBinaryDir = QStringLiteral(PK_BINARY_DIR);

struct Started {
    bool stillRunning = false;  // after its few seconds
    int exitCode = -1;
    QString output;
};

// Runs scripts/start-demo `program` in `checkout` without a screen. The script builds the
// demo folder when it must, copies the program into it and becomes the program: the copy
// appearing marks the start, and the program then has three seconds to fail.
Started startDemo(const QString& checkout, const QString& program) {
    const QString copy = checkout + QStringLiteral("/out/demo/") + program;
    QFile::remove(copy);
    QProcess p;
    p.setWorkingDirectory(checkout);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral("scripts/start-demo"), program});
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(copy) && p.state() != QProcess::NotRunning &&
           clock.elapsed() < 120000)
        p.waitForFinished(50);
    Started run;
    run.stillRunning = QFileInfo::exists(copy) && !p.waitForFinished(3000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAll());
    return run;
}

// What the programs' windows read from their folder, checked by looking, not by the builder's
// own list: settings, database, the map window's key file, fallback picture and gazetteer.
void expectCompleteDemoFolder(const QString& folder) {
    for (const char* name : {"Massage.ini", "adodb.ini", "loginuser.qov", "FieldSet01.ini",
                             "services.ini", "ICON/wall.png", "REPORT/RECEPT/申請書設定.csv",
                             "demo.db", "EMAPKEY.ini", "ICON/0.ico", "icons/xHome.ico"})
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + QString::fromUtf8(name)).isFile())
            << name;
    EXPECT_FALSE(QImage(folder + QStringLiteral("/Vostramel/tokyostation.gif")).isNull());
    mapgazetteer::Gazetteer gazetteer(folder + QStringLiteral("/gazetteer.db"));
    EXPECT_GT(gazetteer.count(), 10);
    EXPECT_TRUE(demo::missingFiles(folder).isEmpty());
}

class FreshCheckout : public ::testing::Test {
protected:
    // A working folder as scripts/start-demo sees a fresh clone after scripts/build: the
    // script itself and the build, nothing else (no out/).
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("scripts")));
        ASSERT_TRUE(QFile::copy(kSourceDir + QStringLiteral("/scripts/start-demo"),
                                dir_.filePath(QStringLiteral("scripts/start-demo"))));
        ASSERT_TRUE(QFile::link(kBinaryDir, dir_.filePath(QStringLiteral("build"))));
    }
    QString path() const { return dir_.path(); }
    QString demoFolder() const { return dir_.filePath(QStringLiteral("out/demo")); }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(FreshCheckout, EachProgramStartsInTheDemoFolderTheFirstCommandBuilds) {
    const Started pelmark = startDemo(path(), QStringLiteral("pelmark"));
    EXPECT_TRUE(pelmark.stillRunning)
        << "exit " << pelmark.exitCode << ": " << pelmark.output.toStdString();
    expectCompleteDemoFolder(demoFolder());

    // The second program in the same folder: already complete, so nothing is built again.
    const Started dunsolt = startDemo(path(), QStringLiteral("dunsolt"));
    EXPECT_TRUE(dunsolt.stillRunning)
        << "exit " << dunsolt.exitCode << ": " << dunsolt.output.toStdString();
    EXPECT_FALSE(dunsolt.output.contains(QStringLiteral("preparing")));
}

TEST_F(FreshCheckout, AHalfMadeFolderOfAnOlderBuildIsBuiltAgain) {
    // What an older builder left after its map step failed: the database, no map files.
    ASSERT_TRUE(demo::buildDemoFolder(demoFolder(), false).ok);
    for (const char* name : {"EMAPKEY.ini", "gazetteer.db", "Vostramel/tokyostation.gif"})
        ASSERT_TRUE(QFile::remove(demoFolder() + QLatin1Char('/') + QLatin1String(name)));
    const Started pelmark = startDemo(path(), QStringLiteral("pelmark"));
    EXPECT_TRUE(pelmark.stillRunning) << pelmark.output.toStdString();
    expectCompleteDemoFolder(demoFolder());
    // The user is told what was missing and that the database starts afresh.
    EXPECT_TRUE(pelmark.output.contains(QStringLiteral("EMAPKEY.ini")))
        << pelmark.output.toStdString();
    EXPECT_TRUE(pelmark.output.contains(QStringLiteral("database starts afresh")));
}

TEST(DemoBuilderPaths, RelativeAndAbsoluteFoldersGiveTheSameCompleteFolder) {
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const demo::BuildResult relative = demo::buildDemoFolder(QStringLiteral("out/demo"), false);
    QDir::setCurrent(before);
    ASSERT_TRUE(relative.ok) << relative.error.toStdString();
    expectCompleteDemoFolder(work.filePath(QStringLiteral("out/demo")));

    const demo::BuildResult absolute =
        demo::buildDemoFolder(work.filePath(QStringLiteral("abs/demo")), false);
    ASSERT_TRUE(absolute.ok) << absolute.error.toStdString();
    expectCompleteDemoFolder(work.filePath(QStringLiteral("abs/demo")));
    EXPECT_EQ(relative.written, absolute.written);
}

TEST(DemoBuilderPaths, AFailedBuildLeavesNothingAndNamesItsStep) {
    for (const char* failing : {"データベース", "地図のファイル"}) {
        SCOPED_TRACE(failing);
        QTemporaryDir work;
        const QString target = work.filePath(QStringLiteral("demo"));
        const demo::BuildResult r = demo::buildDemoFolder(
            target, false, [&](const QString& step) { return step != QString::fromUtf8(failing); });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(failing))) << r.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        // Nor is the folder it was being built in left behind.
        EXPECT_TRUE(QDir(work.path())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
    }
}

TEST(DemoBuilderPaths, AFailedRebuildLeavesThePreviousFolderAndForeignFilesAlone) {
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(demo::buildDemoFolder(target, false).ok);
    QFile mine(target + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("kept");
    mine.close();
    QFile::remove(target + QStringLiteral("/Massage.ini"));

    const demo::BuildResult failed = demo::buildDemoFolder(
        target, true, [](const QString& step) { return step != QStringLiteral("地図のファイル"); });
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Massage.ini")));  // nothing moved
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/demo.db")));

    const demo::BuildResult rebuilt = demo::buildDemoFolder(target, true);
    ASSERT_TRUE(rebuilt.ok) << rebuilt.error.toStdString();
    expectCompleteDemoFolder(target);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/notes.txt")));
    EXPECT_EQ(
        QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        1);
}

namespace {

// Every file under `folder` (hidden ones too) with its content.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(f.fileName()), f.readAll());
    }
    return files;
}

}  // namespace

TEST(DemoBuilderPaths, AFailureWhilePlacingTheFilesPutsBackEveryFileItReplaced) {
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(demo::buildDemoFolder(target, false).ok);
    // How many files a rebuild places: the database is the last of them.
    int files = 0;
    ASSERT_TRUE(demo::buildDemoFolder(target, true, [&](const QString& step) {
                    files += step == QStringLiteral("配置");
                    return true;
                }).ok);
    ASSERT_GT(files, 10);
    QFile massage(target + QStringLiteral("/Massage.ini"));
    ASSERT_TRUE(massage.open(QIODevice::WriteOnly));
    massage.write("BASEID=0202\r\n");  // the user's own setting
    massage.close();
    QFile mine(target + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("kept");
    mine.close();
    const auto before = contents(target);

    // Fails at the database, once every other file has been replaced.
    int placed = 0;
    const demo::BuildResult failed = demo::buildDemoFolder(target, true, [&](const QString& step) {
        return step != QStringLiteral("配置") || ++placed < files;
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("配置"))) << failed.error.toStdString();
    const auto after = contents(target);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << "changed: " << it.key().toStdString();
    for (const QString& name : after.keys())
        EXPECT_TRUE(before.contains(name)) << "left behind: " << name.toStdString();
    EXPECT_EQ(
        QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        1);
}

TEST(DemoBuilderPaths, ANewDemoFolderHasTheModeOfAnyNewFolder) {
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(demo::buildDemoFolder(target, false).ok);
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("plain")));
    EXPECT_EQ(QFileInfo(target).permissions(),
              QFileInfo(work.filePath(QStringLiteral("plain"))).permissions());
}
