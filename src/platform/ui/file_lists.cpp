/*
 * Provides three pickers: DriveList lists mount points in a combo box, DirList shows the open
 * folder's ancestor chain and its subfolders, and FileList lists one folder's files. DirList keeps
 * the full path of each row in kPathRole, because the row text is an indented name, and opening a
 * row sends that path back through setPath, which refills the list. DriveList blocks its signals
 * while it changes itself, so driveChosen comes only from the user's choice.
 */
#include "platform/ui/file_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

namespace ui {

namespace {
// Holds each DirList row's full path, since the visible text is indented and bare.
constexpr int kPathRole = Qt::UserRole + 1;

// Relative paths and forms with "..", "." or a trailing slash become one canonical absolute path,
// so comparison with path_ works.
QString cleanFolder(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }
}  // namespace

// ---- drives --------------------------------------------------------------------------------

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    refresh();
    // activated fires only on user interaction, never on setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this](int) { emit driveChosen(drive()); });
}

void DriveList::refresh() {
    // Remembered so the same drive stays shown after the rebuild.
    const QString keep = drive();
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        const QString root = s.rootPath();
        if (s.isValid() && !roots.contains(root)) roots << root;
    }
    // "/" stays first, and the other mount points are sorted.
    std::sort(roots.begin() + 1, roots.end());
    const QSignalBlocker block(this);
    clear();
    for (const QString& r : roots) addItem(r, r);
    // setDrive adds the kept drive back if it is no longer mounted.
    if (!keep.isEmpty()) setDrive(keep);
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::setDrive(const QString& path) {
    const QString d = driveOf(path);
    const QSignalBlocker block(this);
    int i = findData(d);
    if (i < 0) {
        addItem(d, d);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

QString DriveList::driveOf(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("/");
    const QStorageInfo s(path);
    if (s.isValid() && !s.rootPath().isEmpty()) return s.rootPath();
    // A path that does not exist (yet): the drive of its nearest existing folder.
    QString p = cleanFolder(path);
    // Walks up to the nearest existing folder. For "/mnt/usb/new/x" where only "/mnt/usb" exists,
    // the result is the root of "/mnt/usb".
    while (!p.isEmpty() && p != QLatin1String("/") && !QFileInfo(p).exists())
        p = QFileInfo(p).path();
    const QStorageInfo up(p.isEmpty() ? QStringLiteral("/") : p);
    return up.isValid() && !up.rootPath().isEmpty() ? up.rootPath() : QStringLiteral("/");
}

bool DriveList::isReady(const QString& drive) {
    const QFileInfo info(drive);
    // On Unix a folder can only be entered when it is executable.
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// ---- folders -------------------------------------------------------------------------------

DirList::DirList(QWidget* parent) : QListWidget(parent) {
    // Starts at the process's working directory.
    setPath(QDir::currentPath());
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(kPathRole).toString()); });
}

bool DirList::setPath(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString p = cleanFolder(folder);
    const QFileInfo info(p);
    // On failure path_ and the rows are left as they were.
    if (!info.isDir() || !info.isExecutable()) return false;
    const bool changed = p != path_;
    path_ = p;
    // The list refills even when the folder is unchanged, so reopening it refreshes the listing.
    fill();
    if (changed) emit pathChanged(path_);
    return true;
}

QString DirList::highlightedPath() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->data(kPathRole).toString() : path_;
}

void DirList::fill() {
    clear();
    QStringList chain;
    // Collects path_ and its parents up to the point where path() returns the path itself. For
    // "/home/u" this gives "/", "/home", "/home/u".
    for (QString p = path_;; p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (p == QLatin1String("/") || QFileInfo(p).path() == p) break;
    }
    int depth = 0;
    QListWidgetItem* open = nullptr;
    for (const QString& p : chain) {
        const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(kPathRole, p);
        item->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        // After the loop this is the row of path_ itself, which is highlighted at the end.
        open = item;
        ++depth;
    }
    const QFileInfoList subs = QDir(path_).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QFileInfo& s : subs) {
        // Subfolders are indented one level below the open folder.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s.fileName(), this);
        item->setData(kPathRole, s.absoluteFilePath());
        item->setIcon(style()->standardIcon(QStyle::SP_DirClosedIcon));
    }
    setCurrentItem(open);
}

void DirList::keyPressEvent(QKeyEvent* event) {
    // Without setEnterOpens, Enter keeps QListWidget's default handling.
    if (enterOpens_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        setPath(highlightedPath());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- files ---------------------------------------------------------------------------------

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit fileClicked(item->text()); });
}

void FileList::setPath(const QString& folder) {
    // A folder that does not exist is stored all the same and leaves the list empty.
    path_ = cleanFolder(folder);
    clear();
    const QStringList names =
        QDir(path_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    addItems(names);
}

QStringList FileList::fileNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) names << item(i)->text();
    return names;
}

}  // namespace ui
