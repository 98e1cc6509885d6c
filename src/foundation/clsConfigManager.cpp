/*
 * Reads named settings from UserDataCtrl.ini in the program folder into ConfigCollection, an
 * ordered list of key/value pairs whose keys compare case-insensitively. Load reads the DataPath
 * keys and then the Database keys into one collection. A missing file, a NUL with text after it,
 * an empty required value, a repeated key or any exception ends the load with no collection and
 * the reason in *error, when error is given.
 */
#include "foundation/clsConfigManager.h"

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/profile/profile.h"
#include "platform/sys/program.h"

namespace {

constexpr int kBufferChars = 256;
const QString kFileName = QStringLiteral("UserDataCtrl.ini");
const QString kDataPath = QStringLiteral("DataPath");
const QString kDatabase = QStringLiteral("Database");

// What the profile read reports as its length: the characters before the first NUL.
qsizetype readLength(const QString& buffer) {
    // Example: "abc\0def" gives 3, and a buffer with no NUL gives its full size.
    const qsizetype nul = buffer.indexOf(QChar(u'\0'));
    return nul < 0 ? buffer.size() : nul;
}

}  // namespace

std::optional<QString> ConfigCollection::item(const QString& key) const {
    const qsizetype i = indexOf(key);
    if (i < 0) return std::nullopt;
    return items_.at(i).second;
}

// Keys compare case-insensitively, so adding "Path" after "path" is refused and the first value
// stays.
bool ConfigCollection::add(const QString& key, const QString& value) {
    if (indexOf(key) >= 0) return false;
    items_.append({key, value});
    return true;
}

qsizetype ConfigCollection::indexOf(const QString& key) const {
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_.at(i).first.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

std::optional<ConfigCollection> clsConfigManager::Load(const QStringList& i_SettingKeys,
                                                       const QStringList& i_SettingKeys2,
                                                       QString* error) const {
    auto fail = [error](const QString& reason) -> std::optional<ConfigCollection> {
        if (error) *error = reason;
        return std::nullopt;
    };
    const QString path = modSysIni::joinPath(sys::programFolder(), kFileName);
    if (!modSysIni::bFileExist(path))
        return fail(QStringLiteral("設定ファイル（") + path +
                    QStringLiteral("）が開けませんでした。"));

    // Any failure on the way ends the load without a collection; nothing escapes to the caller.
    try {
        ConfigCollection settings;
        // Both sections fill one collection, so a key name in both lists counts as a duplicate and
        // fails the load.
        const struct {
            const QString& section;
            const QStringList& keys;
        } lists[] = {{kDataPath, i_SettingKeys}, {kDatabase, i_SettingKeys2}};
        for (const auto& list : lists) {
            for (const QString& key : list.keys) {
                const QString buffer =
                    profile::getString(path, list.section, key, QString(), kBufferChars);
                QString value = buffer;
                // Paths and logins are built from these: a NUL with text after it is refused.
                if (modSysIni::bNullInValue(buffer))
                    return fail(modSysIni::csNullInValueMessage(
                        kFileName, QLatin1Char('[') + list.section + QStringLiteral("] ") + key));
                // A buffer that starts with NUL counts as empty too.
                if (readLength(buffer) == 0) {
                    // The login may be left empty (a trusted connection, a server without one).
                    const bool loginKey =
                        list.section == kDatabase &&
                        (key == QStringLiteral("UserID") || key == QStringLiteral("PassWD"));
                    if (!loginKey)
                        return fail(QStringLiteral("設定情報（") + list.section + QLatin1Char(':') +
                                    key + QStringLiteral("）が取得できませんでした。"));
                    value = QString();
                }
                if (!settings.add(key, value))
                    return fail(QStringLiteral(
                        "このキーは既にこのコレクションの要素に割り当てられています。"));
            }
        }
        return settings;
    } catch (...) {
        // errtrap::caught() describes the exception just caught, and its description becomes the
        // reason.
        return fail(errtrap::caught().description);
    }
}
