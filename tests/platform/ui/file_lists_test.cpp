/*
 * Checks three widgets against a temporary folder tree. ui::DirList lists the open folder's
 * ancestors from the root, then its subfolders, each level indented two more spaces. ui::FileList
 * lists a folder's files, and ui::DriveList is a combo box of mount points. The DirList tests read
 * rows through rowsOf and rowFor, which move the current row because highlightedPath reports the
 * current row's folder. They follow opening by setPath, Enter and double-click through
 * pathChanged. The DriveList tests cover list order, driveOf's nearest-existing-folder rule,
 * setDrive without signals, and isReady.
 */
#include "platform/ui/file_lists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "window_test.h"

namespace {

// A folder tree: "top" holds three subfolders whose names sort differently with and without
// case, a hidden one, and files (one of them hidden); "gamma" holds "inner".
class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // cleanPath gives top_ the form the lists report, with no doubled or trailing slash.
        top_ = QDir::cleanPath(tmp_.path() + QStringLiteral("/top"));
        // mkpath also makes top itself, and gamma before inner; 'Delta 帳票' puts a blank and
        // Japanese in a name.
        for (const char* d : {"beta", "Alpha", "gamma/inner", ".hidden", "Delta 帳票"})
            ASSERT_TRUE(QDir(top_).mkpath(QString::fromUtf8(d)));
        for (const char* f : {"note.txt", ".secret", "Zeta.csv", "alpha.txt", "患者.csv"}) {
            QFile file(top_ + QLatin1Char('/') + QString::fromUtf8(f));
            // Opening for writing creates an empty file; the QFile closes it at the end of each
            // pass.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QString in(const QString& name) const { return top_ + QLatin1Char('/') + name; }

    QTemporaryDir tmp_;
    QString top_;
};

// Every row of a folder list: its text and the folder it stands for.
struct Row {
    QString text;
    QString folder;
    bool operator==(const Row&) const = default;
};
// Lets gtest print a Row in failure messages.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << '"' << r.text.toStdString() << "\" -> " << r.folder.toStdString();
}

// highlightedPath reports only the current row, so each row is made current in turn; the caller's
// row is put back at the end.
std::vector<Row> rowsOf(ui::DirList& list) {
    const int keep = list.currentRow();
    std::vector<Row> rows;
    for (int i = 0; i < list.count(); ++i) {
        list.setCurrentRow(i);
        rows.push_back({list.item(i)->text(), list.highlightedPath()});
    }
    list.setCurrentRow(keep);
    return rows;
}

// The rows a folder list should show for `folder`: every folder from the root down to it,
// each indented one step further, then the given subfolders one step further still.
std::vector<Row> expectedRows(const QString& folder, const QStringList& subfolders) {
    std::vector<Row> rows{{QStringLiteral("/"), QStringLiteral("/")}};
    QString at;
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        at += QLatin1Char('/') + part;
        // Traced for '/tmp/x/top': '/' maps to /, '  tmp' to /tmp, '    x' to /tmp/x and '
        // top' to /tmp/x/top; each indent is two spaces per row already present.
        rows.push_back({QString(int(rows.size()) * 2, QLatin1Char(' ')) + part, at});
    }
    const QString indent(int(rows.size()) * 2, QLatin1Char(' '));
    for (const QString& s : subfolders)
        rows.push_back({indent + s, (folder == QLatin1String("/") ? QString() : folder) +
                                        QLatin1Char('/') + s});
    return rows;
}

void pressKey(QWidget* w, int key) {
    // Only a press is sent, delivered at once by sendEvent; no release follows.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST_F(FolderTree, FolderListShowsAncestorsFromTheRootThenSubfoldersByNameIgnoringCase) {
    ui::DirList list;
    ASSERT_TRUE(list.setPath(top_));
    EXPECT_EQ(list.path(), top_);
    // Names sort ignoring case: Alpha, beta, Delta 帳票, gamma; .hidden and the files are not
    // listed.
    EXPECT_EQ(rowsOf(list),
              expectedRows(top_, {QStringLiteral("Alpha"), QStringLiteral("beta"),
                                  QStringLiteral("Delta 帳票"), QStringLiteral("gamma")}));
    // The open folder is the highlighted row.
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text().trimmed(), QStringLiteral("top"));
    EXPECT_EQ(list.highlightedPath(), top_);

    ASSERT_TRUE(list.setPath(in(QStringLiteral("gamma/inner"))));
    // inner has no subfolders, so only the ancestor rows and inner itself are listed.
    EXPECT_EQ(rowsOf(list), expectedRows(in(QStringLiteral("gamma/inner")), {}));

    ASSERT_TRUE(list.setPath(QStringLiteral("/")));
    const std::vector<Row> rows = rowsOf(list);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (Row{QStringLiteral("/"), QStringLiteral("/")}));
    // Our tree's first folder is among the root's subfolders.
    const QString first = QLatin1Char('/') + top_.section(QLatin1Char('/'), 1, 1);
    EXPECT_TRUE(
        std::any_of(rows.begin() + 1, rows.end(), [&](const Row& r) { return r.folder == first; }));
    // Under the root, every subfolder is indented exactly two spaces and stands for '/' plus its
    // trimmed name.
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].text.startsWith(QStringLiteral("  ")) &&
                    !rows[i].text.startsWith(QStringLiteral("   ")))
            << rows[i];
        EXPECT_EQ(rows[i].folder, QLatin1Char('/') + rows[i].text.trimmed());
    }
}

TEST_F(FolderTree, FolderListTakesEverySpellingOfAFolderAndRefusesWhatIsNoFolder) {
    struct Case {
        QString given;
        bool taken;
        QString opens;  // when taken
    };
    const Case cases[] = {
        {in(QStringLiteral("gamma/")), true, in(QStringLiteral("gamma"))},
        {in(QStringLiteral("gamma/inner/..")), true, in(QStringLiteral("gamma"))},
        {in(QStringLiteral("./beta//")), true, in(QStringLiteral("beta"))},
        {in(QStringLiteral(".hidden")), true, in(QStringLiteral(".hidden"))},
        {in(QStringLiteral("note.txt")), false, {}},
        {in(QStringLiteral("missing")), false, {}},
        {in(QStringLiteral("missing/..")), true, top_},  // the name alone reaches top
        {in(QStringLiteral("note.txt/x")), false, {}},
        {QString(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        ui::DirList list;
        // Each case starts from a fresh list opened at Alpha, so every accepted path is a change
        // and should emit once.
        ASSERT_TRUE(list.setPath(in(QStringLiteral("Alpha"))));
        const std::vector<Row> before = rowsOf(list);
        QSignalSpy changed(&list, &ui::DirList::pathChanged);

        // A refused path leaves the folder, rows and signals as they were. An accepted one opens
        // in clean form, e.g. './beta//' opens beta; .hidden opens though it is not listed.
        EXPECT_EQ(list.setPath(c.given), c.taken);
        if (c.taken) {
            EXPECT_EQ(list.path(), c.opens);
            EXPECT_EQ(changed.count(), 1);
        } else {
            EXPECT_EQ(list.path(), in(QStringLiteral("Alpha")));
            EXPECT_EQ(rowsOf(list), before);
            EXPECT_EQ(changed.count(), 0);
        }
    }
}

TEST_F(FolderTree, PathChangedIsEmittedOncePerChangeOfTheOpenFolder) {
    ui::DirList list;
    ASSERT_TRUE(list.setPath(top_));
    QSignalSpy changed(&list, &ui::DirList::pathChanged);
    const QString gamma = in(QStringLiteral("gamma"));
    const struct {
        QString folder;
        int emittedSoFar;
    } steps[] = {
        {gamma, 1},
        {gamma, 1},                          // the same folder again
        {gamma + QStringLiteral("/"), 1},    // spelled otherwise
        {in(QStringLiteral("missing")), 1},  // refused
        {in(QStringLiteral("gamma/inner")), 2},
        {top_, 3},
    };
    // emittedSoFar counts from the start: the same folder again, another spelling of it, or a
    // refused path adds nothing.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.folder.toStdString());
        list.setPath(s.folder);
        EXPECT_EQ(changed.count(), s.emittedSoFar);
    }
    ASSERT_EQ(changed.count(), 3);
    // Each signal carries the newly opened folder in clean form.
    EXPECT_EQ(changed.at(0).at(0).toString(), gamma);
    EXPECT_EQ(changed.at(1).at(0).toString(), in(QStringLiteral("gamma/inner")));
    EXPECT_EQ(changed.at(2).at(0).toString(), top_);
}

// The row of `list` that stands for `folder`, or -1.
int rowFor(ui::DirList& list, const QString& folder) {
    // Leaves the matching row current, and the Enter tests use it as their highlight; with no
    // match, the last row stays current.
    for (int i = 0; i < list.count(); ++i) {
        list.setCurrentRow(i);
        if (list.highlightedPath() == folder) return i;
    }
    return -1;
}

TEST_F(FolderTree, EnterOpensTheHighlightedFolderOnlyWhenEnabled) {
    struct Case {
        bool enabled;
        int key;
        QString highlight;
        QString opens;
    };
    const QString gamma = in(QStringLiteral("gamma"));
    // The parent of top, listed as an ancestor row.
    const QString parent = QDir::cleanPath(tmp_.path());
    const Case cases[] = {
        {false, Qt::Key_Return, gamma, top_},
        {false, Qt::Key_Enter, gamma, top_},
        {true, Qt::Key_Return, gamma, gamma},
        {true, Qt::Key_Enter, gamma, gamma},
        {true, Qt::Key_Return, parent, parent},  // an ancestor row goes up
        {true, Qt::Key_Return, QStringLiteral("/"), QStringLiteral("/")},
        {true, Qt::Key_Space, gamma, top_},  // only Enter opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("enabled %1, key %2, row %3")
                         .arg(c.enabled)
                         .arg(c.key)
                         .arg(c.highlight)
                         .toStdString());
        ui::DirList list;
        list.setEnterOpens(c.enabled);
        ASSERT_TRUE(list.setPath(top_));
        // rowFor both checks that the row exists and makes it the highlighted one.
        ASSERT_GE(rowFor(list, c.highlight), 0);
        QSignalSpy changed(&list, &ui::DirList::pathChanged);
        pressKey(&list, c.key);
        EXPECT_EQ(list.path(), c.opens);
        // A signal comes exactly when the open folder moved away from top.
        EXPECT_EQ(changed.count(), c.opens == top_ ? 0 : 1);
    }
}

TEST_F(FolderTree, AFolderGoneSinceTheListWasFilledIsNotOpened) {
    ui::DirList list;
    list.setEnterOpens(true);
    ASSERT_TRUE(list.setPath(top_));
    const int beta = rowFor(list, in(QStringLiteral("beta")));
    ASSERT_GE(beta, 0);
    const std::vector<Row> before = rowsOf(list);
    // Removed after the list was filled, so a row for beta is still listed.
    ASSERT_TRUE(QDir(in(QStringLiteral("beta"))).removeRecursively());
    QSignalSpy changed(&list, &ui::DirList::pathChanged);

    list.setCurrentRow(beta);
    pressKey(&list, Qt::Key_Return);
    EXPECT_EQ(list.path(), top_);
    // The list neither opens the removed folder nor refills its rows.
    EXPECT_EQ(rowsOf(list), before);
    EXPECT_EQ(changed.count(), 0);
}

using testsupport::doubleClick;

TEST_F(FolderTree, DoubleClickOpensTheFolderOfTheRow) {
    ui::DirList list;
    ASSERT_TRUE(list.setPath(top_));
    // Shown at a size and exposed, so rows have places on screen to click.
    list.resize(300, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QString inner = in(QStringLiteral("gamma/inner"));
    // gamma is a subfolder of top, inner a subfolder of gamma, and top an ancestor row. The rows
    // change after each open, so rowFor runs again each time.
    for (const QString& folder : {in(QStringLiteral("gamma")), inner, top_}) {
        SCOPED_TRACE(folder.toStdString());
        const int row = rowFor(list, folder);
        ASSERT_GE(row, 0);
        list.doItemsLayout();  // rows are placed lazily once the list changed
        // Brings the row into view before its rectangle is taken.
        list.scrollToItem(list.item(row));
        const QPoint at = list.visualItemRect(list.item(row)).center();
        doubleClick(list.viewport(), at);
        EXPECT_EQ(list.path(), folder);
    }
}

TEST_F(FolderTree, FileListShowsTheFilesOfTheFolderByNameWithoutFoldersOrHiddenOnes) {
    ui::FileList files;
    // A trailing slash is accepted, and path() drops it.
    files.setPath(top_ + QStringLiteral("/"));
    EXPECT_EQ(files.path(), top_);
    // Sorted by name ignoring case: alpha.txt, then note.txt, then Zeta.csv. .secret and the five
    // folders do not appear.
    EXPECT_EQ(files.fileNames(),
              (QStringList{QStringLiteral("alpha.txt"), QStringLiteral("note.txt"),
                           QStringLiteral("Zeta.csv"), QStringLiteral("患者.csv")}));

    files.setPath(in(QStringLiteral("gamma")));  // a folder without files
    EXPECT_TRUE(files.fileNames().isEmpty());
    // A folder that does not exist gives an empty list.
    files.setPath(in(QStringLiteral("missing")));
    EXPECT_TRUE(files.fileNames().isEmpty());
}

TEST_F(FolderTree, FileListClickGivesTheNameAlone) {
    ui::FileList files;
    files.setPath(top_);
    files.resize(300, 400);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    QSignalSpy clicked(&files, &ui::FileList::fileClicked);
    // The row is taken from fileNames, so this relies on the rows following that order.
    const int row = int(files.fileNames().indexOf(QStringLiteral("患者.csv")));
    ASSERT_GE(row, 0);
    files.doItemsLayout();
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::NoModifier,
                      files.visualItemRect(files.item(row)).center());
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the file name without its folder.
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("患者.csv"));
}

TEST_F(FolderTree, DriveListHasTheRootFirstThenEachMountPointOnceInOrder) {
    ui::DriveList drives;
    // The root comes first, with '/' as both its text and its data.
    ASSERT_GE(drives.count(), 1);
    EXPECT_EQ(drives.itemData(0).toString(), QStringLiteral("/"));
    EXPECT_EQ(drives.itemText(0), QStringLiteral("/"));
    QStringList rest;
    for (int i = 1; i < drives.count(); ++i) rest << drives.itemData(i).toString();
    QStringList sorted = rest;
    sorted.sort();
    // The others follow in QStringList::sort's default case-sensitive order, each once, and the
    // root does not come again.
    EXPECT_EQ(rest, sorted);
    EXPECT_EQ(rest.removeDuplicates(), 0);
    EXPECT_FALSE(rest.contains(QStringLiteral("/")));
    // Every valid mounted volume is listed by its root path.
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid()) {
            EXPECT_GE(drives.findData(s.rootPath()), 0) << s.rootPath().toStdString();
        }
}

TEST_F(FolderTree, DriveOfAPathIsTheMountPointOfItsNearestExistingFolder) {
    const QString drive = ui::DriveList::driveOf(top_);
    // The drive is '/' or a folder that top_ lies under. The check adds a '/', so /tmp is not
    // taken as a drive of /tmpx.
    EXPECT_TRUE(drive == QStringLiteral("/") || top_.startsWith(drive + QLatin1Char('/')))
        << drive.toStdString();
    EXPECT_GE(ui::DriveList().findData(drive), 0);
    // A file, a subfolder, missing paths and a path through '..' all resolve to top's drive,
    // through the nearest folder that exists.
    const QString sameDrive[] = {
        in(QStringLiteral("note.txt")),         in(QStringLiteral("gamma/inner")),
        in(QStringLiteral("missing")),          in(QStringLiteral("missing/deeper/still")),
        in(QStringLiteral("gamma/../missing")),
    };
    for (const QString& p : sameDrive)
        EXPECT_EQ(ui::DriveList::driveOf(p), drive) << p.toStdString();
    // An empty path, and a path whose folders are all missing, fall back to the root.
    EXPECT_EQ(ui::DriveList::driveOf(QString()), QStringLiteral("/"));
    EXPECT_EQ(ui::DriveList::driveOf(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(ui::DriveList::driveOf(QStringLiteral("/no such folder/at all")),
              QStringLiteral("/"));
}

TEST_F(FolderTree, SetDriveShowsTheDriveOfAPathOnceAndEmitsNothing) {
    ui::DriveList drives;
    QSignalSpy chosen(&drives, &ui::DriveList::driveChosen);
    QSignalSpy index(&drives, &QComboBox::currentIndexChanged);
    // setDrive takes any path, not only a drive: gamma/inner shows top's drive.
    drives.setDrive(in(QStringLiteral("gamma/inner")));
    const QString drive = ui::DriveList::driveOf(top_);
    EXPECT_EQ(drives.drive(), drive);
    const int count = drives.count();
    drives.setDrive(in(QStringLiteral("missing/file.txt")));
    EXPECT_EQ(drives.drive(), drive);
    // A missing path adds no item.
    EXPECT_EQ(drives.count(), count);
    drives.setDrive(QStringLiteral("/"));
    EXPECT_EQ(drives.drive(), QStringLiteral("/"));
    EXPECT_EQ(chosen.count(), 0);
    // Setting the drive in code emits neither driveChosen nor QComboBox's currentIndexChanged.
    EXPECT_EQ(index.count(), 0);

    // The user's own choice is announced, with the drive chosen.
    drives.setFocus();
    // End moves the focused combo box to its last item, as a user would. With only the root
    // listed, the index does not change and no signal comes.
    pressKey(&drives, Qt::Key_End);
    const QString last = drives.itemData(drives.count() - 1).toString();
    EXPECT_EQ(drives.drive(), last);
    ASSERT_EQ(chosen.count(), drives.count() > 1 ? 1 : 0);
    if (drives.count() > 1) {
        EXPECT_EQ(chosen.at(0).at(0).toString(), last);
    }
    chosen.clear();

    drives.setDrive(top_);
    drives.refresh();  // reading the drives again keeps the one shown
    EXPECT_EQ(drives.drive(), drive);
    EXPECT_EQ(drives.count(), count);
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(FolderTree, ADriveIsReadyWhenItsRootCanBeListed) {
    const struct {
        QString drive;
        bool ready;
    } cases[] = {
        {QStringLiteral("/"), true},
        {top_, true},
        {in(QStringLiteral("missing")), false},
        {in(QStringLiteral("note.txt")), false},
        {QString(), false},
    };
    // Ready means the folder can be listed: an existing folder counts even when it is no mount
    // point, while a missing folder, a file or an empty path does not.
    for (const auto& c : cases)
        EXPECT_EQ(ui::DriveList::isReady(c.drive), c.ready) << c.drive.toStdString();
}

}  // namespace
