#pragma once
// The installation settings of the file, export and print services: "services.ini" in the
// program folder. It names the executables that stand in for the outside report programs
// (section "Report", one key per program name the system uses) and the two roots of the
// bank-transfer folder tree (section "BankTransfer", keys "ClientRoot" and "LocalRoot").
// A value may be an absolute path or a path relative to the program folder; "\" reads as
// a separator.

#include <QString>

namespace services {

inline constexpr const char16_t* kSettingsFileName = u"services.ini";
inline constexpr const char16_t* kReportSection = u"Report";
inline constexpr const char16_t* kBankTransferSection = u"BankTransfer";

// The path that `key` of `section` names, made absolute against the program folder.
// Empty, with `error` saying why in words, when the file or the key is missing or empty.
QString settingPath(const QString& section, const QString& key, QString* error = nullptr);

}  // namespace services
