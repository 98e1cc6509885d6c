#pragma once
// The drive, folder and file lists of the windows that let a user choose a folder or a
// file. On Linux the "drives" are "/" and the mounted file systems (QStorageInfo); a drive
// is named by its mount point. Usable from Designer as promoted QComboBox / QListWidget.

#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace ui {

class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    // Reads the mounted file systems again ("/" first, then by mount point).
    void refresh();
    // The drive shown (its mount point).
    QString drive() const;
    // Shows the drive that holds `path` (added to the list when it was not there).
    // Emits nothing.
    void setDrive(const QString& path);

    // The mount point of the file system holding `path` ("/" when none is known).
    static QString driveOf(const QString& path);
    // True when the drive's root can be listed.
    static bool isReady(const QString& drive);

signals:
    // The user chose a drive in the list.
    void driveChosen(const QString& drive);
};

// The folder list: the open folder's ancestors from the root down to it, then its
// subfolders. A double click (and, when enabled, Enter) opens the highlighted folder.
class DirList : public QListWidget {
    Q_OBJECT

public:
    explicit DirList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Opens `folder`; false (nothing changed) when it is no folder that can be listed.
    // Emits pathChanged when the open folder changes.
    bool setPath(const QString& folder);
    // The folder of the highlighted row (the open folder when none is highlighted).
    QString highlightedPath() const;
    void setEnterOpens(bool on) { enterOpens_ = on; }

signals:
    void pathChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();

    QString path_;
    bool enterOpens_ = false;
};

// The file list: the files (not folders, not hidden) of one folder, by name.
class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& folder);
    QStringList fileNames() const;

signals:
    // A click on a file, with its name alone.
    void fileClicked(const QString& name);

private:
    QString path_;
};

}  // namespace ui
