#pragma once
// The signed-in user, read from "loginuser.qov" beside the programs (written by the
// suite's login) into the process-wide gLoginUser (foundation/globals.h).
//
// The file is read item by item ("Input #"): an item is a prefix such as "[LoginId]="
// followed by the value; prefixes compare case-sensitively, later items win, unknown
// items are ignored. "[LoginPass]=" is recognised and its value is dropped at once: the
// password is never kept, logged or shown.

#include <cstdint>

#include "foundation/globals.h"

namespace ModSysMenu {

// File name of the login-user file, in the program folder (sys::programFolder()).
inline constexpr const char16_t* kLoginUserFileName = u"loginuser.qov";

// Numbers 0, texts empty, MakeDate and LoginDate "0".
void vClearLoginUser();

// Clears gLoginUser, then reads the file: 2 when there is no file, 1 when it was read,
// -1 when reading failed (the message "ログイン情報取得時にエラーが発生しました。",
// critical, "予想外のエラー", already shown).
int16_t iLoadLoginUser();

// Reads the file into gLoginUser: 0 when read to its end; -1 after a failure (unreadable
// file, a number beyond 16 bits) with the message above shown. Members read before the
// failure keep their values.
int16_t iReadLoginUserFile();

// The login id alone, for the delete logs: the rest of the file's first item that begins with
// "[LoginId]=", "" when there is none; "-1" after the message above when the file is missing
// or cannot be read.
QString csGetLoginId();

}  // namespace ModSysMenu
