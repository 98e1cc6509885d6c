#pragma once
// Starting another program of the suite from Pelmark (the menu program "Main.exe").

#include <QString>
#include <cstdint>

namespace modMainte {

// Starts the program file at `path` with the single argument `number` in decimal and
// returns at once. When no file exists there: "実行ファイルが見つかりません。" (critical,
// "実行ファイルエラー！"), then the program ends. A file that exists but cannot be started
// raises vb::RuntimeError 5 (reaches the caller; nothing is reported as started).
void vKickExeWithArg(const QString& path, int16_t number);

}  // namespace modMainte
