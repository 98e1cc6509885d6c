#pragma once
// Loads a caller-chosen set of settings from "UserDataCtrl.ini" beside the program in one
// call: keys of section DataPath (folders of the installation) and of section Database
// (the database login), returned together as one keyed collection of texts.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// A keyed collection of texts: items in the order they were added, keys unique and found
// without regard to letter case.
class ConfigCollection {
public:
    int count() const { return static_cast<int>(items_.size()); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // The item under `key`; nullopt when there is none.
    std::optional<QString> item(const QString& key) const;
    // The item at `index` (0-based, in the order added).
    const QString& item(int index) const { return items_.at(index).second; }
    const QString& key(int index) const { return items_.at(index).first; }
    // False (nothing added) when the key is already there.
    bool add(const QString& key, const QString& value);

private:
    qsizetype indexOf(const QString& key) const;
    QList<QPair<QString, QString>> items_;
};

class clsConfigManager {
public:
    // Reads every key of `i_SettingKeys` from section DataPath and then every key of
    // `i_SettingKeys2` from section Database. Each item found is the whole 256-character
    // read buffer: the value followed by NUL characters (cut it at the first NUL, e.g. with
    // modSysIni::csCutAtNull). The Database keys UserID and PassWD (exactly so written) may
    // be missing or empty and then come back as "".
    // nullopt when the file is missing, a value is missing or empty, or a key repeats
    // within or across the lists; `error`, when given, receives the reason.
    std::optional<ConfigCollection> Load(const QStringList& i_SettingKeys,
                                         const QStringList& i_SettingKeys2,
                                         QString* error = nullptr) const;

    // Number of the errors this class reports (the first of the range a component uses
    // for errors of its own).
    static constexpr int32_t kErrorNumber = -2147221503;
};
