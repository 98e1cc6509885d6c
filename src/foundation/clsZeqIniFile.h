#pragma once
// Access to one INI file ("adodb.ini" and the suite's other INI files) by section and key,
// through the profile functions. Failures are reported by status and csErrMsg; this class
// never shows a message.

#include <QString>
#include <cstdint>

class clsZeqIniFile {
public:
    // Error text of the last failure: empty at creation and never cleared.
    QString csErrMsg;

    // Keeps the file name. -1 when the name is empty or no such file exists (the name is
    // kept all the same, and reads after it find nothing); 0 otherwise.
    int16_t iInit(const QString& csFileName);

    // The key's value as a number (profile default 0); -1 on a failure, with csErrMsg set.
    int32_t nGetProfileLong(const QString& csSectionName, const QString& csKeyName);

    // The whole 256-character buffer the profile read leaves: the value (at most 255 bytes
    // in CP932) followed by NUL characters, trailing blanks removed. Callers cut it at the
    // first NUL (modSysIni::csCutAtNull); a missing key gives 256 NULs, i.e. "" once cut.
    // On a failure: "" with csErrMsg set.
    QString csGetProfileString(const QString& csSectionName, const QString& csKeyName);

    // Writes the value: the profile write's own result (nonzero written, 0 not written,
    // no error text then); -1 on a failure, with csErrMsg set.
    int16_t iWriteProfileString(const QString& csSectionName, const QString& csKeyName,
                                const QString& csWriteBuf);

    // The file name kept by iInit.
    const QString& fileName() const { return fileName_; }

private:
    QString readErrorText(const QString& section, const QString& key) const;

    QString fileName_;
};
