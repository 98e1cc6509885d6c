/*
 * Reads one path setting from services.ini in the program folder and returns it as a cleaned
 * absolute path. Each failure (the file cannot be opened, the value holds a NUL, or the value is
 * blank) gives an empty path, with the reason written to error when a pointer is given.
 */
#include "services/services_settings.h"

#include <QDir>

#include "foundation/clsZeqIniFile.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"

namespace services {

QString settingPath(const QString& section, const QString& key, QString* error) {
    const QString name = QString::fromUtf16(kSettingsFileName);
    clsZeqIniFile ini;
    // A non-zero result means the ini file could not be opened; its own message is passed on
    // unchanged.
    if (ini.iInit(modSysIni::joinPath(sys::programFolder(), name)) != 0) {
        if (error) *error = ini.csErrMsg;
        return QString();
    }
    const QString raw = ini.csGetProfileString(section, key);
    // A program or folder named up to a NUL would be another one: refused, never cut.
    if (modSysIni::bNullInValue(raw)) {
        if (error)
            *error =
                modSysIni::csNullInValueMessage(name, QStringLiteral("[%1] %2").arg(section, key));
        return QString();
    }
    // The value is trimmed, so a value of only spaces counts as unset.
    const QString value = modSysIni::csCutAtNull(raw).trimmed();
    if (value.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("%1 の [%2] に %3 が設定されていません。").arg(name, section, key);
        return QString();
    }
    // A relative value is joined to the program folder; for example "..\bank" under /opt/app
    // becomes /opt/bank once cleaned.
    const QString path = modSysIni::localPath(value);
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    return QDir::cleanPath(modSysIni::joinPath(sys::programFolder(), path));
}

}  // namespace services
