/*
 * Wraps the profile read and write functions for one INI file, trapping each call so that a
 * failure becomes a status and csErrMsg rather than an exception. iInit sets the file name and
 * must come first; every read and write then maps that name through modSysIni::localPath.
 */
#include "foundation/clsZeqIniFile.h"

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/profile/profile.h"
#include "platform/vb/convert.h"
#include "platform/vb/strings.h"

int16_t clsZeqIniFile::iInit(const QString& csFileName) {
    return errtrap::orElse(
        [&]() -> int16_t {
            // An empty name is refused before it is stored, so fileName_ keeps whatever an earlier
            // iInit set.
            if (csFileName.isEmpty()) {
                csErrMsg = QStringLiteral("Iniファイル名を指定してください。");
                return -1;
            }
            // Kept even when the file is missing: reads after a failed iInit then find nothing.
            fileName_ = csFileName;
            if (!modSysIni::bFileExist(fileName_)) {
                csErrMsg = QStringLiteral("指定されたIni（") + fileName_ +
                           QStringLiteral("）ファイルが見つかりません。");
                return -1;
            }
            return 0;
        },
        [](const errtrap::Failure&) { return -1; });
}

QString clsZeqIniFile::readErrorText(const QString& section, const QString& key) const {
    // A CR separates the heading from the file, section and key details.
    return QStringLiteral("Iniファイルの読込に失敗しました。") + QLatin1Char('\r') +
           QStringLiteral("ファイル名：") + fileName_ + QStringLiteral("セクション：") + section +
           QStringLiteral("  キー    ：") + key;
}

int32_t clsZeqIniFile::nGetProfileLong(const QString& csSectionName, const QString& csKeyName) {
    return errtrap::orElse(
        [&] {
            // A missing key gives the default 0, which cannot be told apart from a stored 0.
            return profile::getInt(modSysIni::localPath(fileName_), csSectionName, csKeyName, 0);
        },
        [&](const errtrap::Failure&) {
            csErrMsg = readErrorText(csSectionName, csKeyName);
            return -1;
        });
}

QString clsZeqIniFile::csGetProfileString(const QString& csSectionName, const QString& csKeyName) {
    return errtrap::orElse(
        [&] {
            // 256 is the buffer length handed to the profile read.
            return vb::RTrim(profile::getString(modSysIni::localPath(fileName_), csSectionName,
                                                csKeyName, QString(), 256));
        },
        [&](const errtrap::Failure&) {
            csErrMsg = readErrorText(csSectionName, csKeyName);
            return QString();
        });
}

int16_t clsZeqIniFile::iWriteProfileString(const QString& csSectionName, const QString& csKeyName,
                                           const QString& csWriteBuf) {
    return errtrap::orElse(
        [&] {
            const int32_t written = profile::writeString(modSysIni::localPath(fileName_),
                                                         csSectionName, csKeyName, csWriteBuf);
            // The written result passes through vb::CInt to become the 16-bit status.
            return vb::CInt(static_cast<double>(written));
        },
        [&](const errtrap::Failure&) {
            csErrMsg = QStringLiteral("Iniファイルの書込に失敗しました。");
            return -1;
        });
}
