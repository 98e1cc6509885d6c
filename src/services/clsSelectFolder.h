#pragma once
// Asks the user for a folder through frmSelFolder: preset the folder (SelFolder), show the
// window, read the chosen folder back from SelFolder.

#include <QString>
#include <cstdint>

class clsSelectFolder {
public:
    // "Error No:" number CR description of the last failure.
    const QString& CsErrStr() const { return csErrStr_; }

    // The preset folder before the call, the chosen one after it.
    const QString& SelFolder() const { return selFolder_; }
    void SelFolder(const QString& csCurrentFolder) { selFolder_ = csCurrentFolder; }

    // Caption of the window; empty keeps the window's own.
    void SetWindowTitle(const QString& csTitle) { title_ = csTitle; }

    // Shows the chooser. Cancel keeps SelFolder. 0, or -1 with CsErrStr.
    int16_t iSelFolder();
    // The same, with the drive list moved to the preset folder's drive; Cancel empties
    // SelFolder.
    int16_t iSelFolder_New();

private:
    int16_t select(bool presetDrive);

    QString csErrStr_;
    QString selFolder_;
    QString title_;
};
