#pragma once
// The dialogs for saving and for opening a file of one type. They are Qt's own dialogs
// (never the desktop's), shown through the modal runner, so that their rules hold
// everywhere:
// - save: a new file may be chosen; the folder must exist; ".<extension>" is appended
//   unless the name already ends with it (case ignored); an existing file is replaced
//   only after the user said yes;
// - open: only an existing file is accepted.
// A refused choice is explained in a message box and the dialog opens again.

#include <QString>

class QWidget;

class clsFileDialog {
public:
    // The last failure: "<member>でエラー" CR LF number CR LF description.
    const QString& sErrMsg() const { return sErrMsg_; }

    // The chosen path for saving, or empty (cancelled or failed).
    QString sSetSaveFilePath(QWidget* nhWnd, const QString& sFilter, const QString& s拡張子,
                             const QString& sDefaultFolder, const QString& sDefaultFileName);
    // The chosen path of an existing file, or empty.
    QString sSetOpenFilePath(QWidget* nhWnd, const QString& sFilter, const QString& s拡張子,
                             const QString& sDefaultFolder);

    // The save dialog's extension rule.
    static QString withExtension(const QString& path, const QString& extension);

private:
    QString sErrMsg_;
};
