#pragma once
// The suite's system settings file "Massage.ini" (flat KEY=VALUE lines in CP932, no
// sections), the folder getters built on it, and the small file and value helpers that
// both programs share.
//
// Paths: the settings values and the installations' habits are Windows paths ("\ICON").
// Every join goes through joinPath(), which reads "\" as a separator and joins with "/".

#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/vb/runtime_error.h"

namespace modSysIni {

// File name of the system settings file, beside the programs.
inline constexpr const char16_t* kSysIniFileName = u"Massage.ini";

// "\" and "/" both as separators: `a` and `b` joined by exactly one "/". A leading
// separator of `b` (a settings value such as "\ICON") and a trailing one of `a` are not
// doubled; an empty `b` gives `a`, an empty `a` gives `b`. Both parts have "\" turned
// into "/".
QString joinPath(const QString& a, const QString& b);

// A path with every "\" turned into "/".
QString localPath(const QString& path);

// The value of `key` in gSysPath/"Massage.ini", read afresh on every call.
// - File missing: "システム設定ファイルが見つかりません。" (critical, "警告！"), then the
//   program ends (sys::endProgram).
// - Key missing, bMsg on: "システム設定ファイルに、指定の項目が見つかりません。" CR
//   "[" key "]" (critical, "警告！"); the result is the empty text QVariant(QString("")).
// - Key missing, bMsg off: no message; the result is Empty, an invalid QVariant().
//   Empty reads as "" through toString() and as 0 through toInt(); note that
//   vb::CInt(QVariant()) treats it as Null (error 94), so test isValid() first where a
//   caller needs CInt(Empty) = 0.
// - Found: the text after the first "=" (untrimmed).
// A file that exists but cannot be read raises vb::RuntimeError 75.
QVariant vntGetSysIni(const QString& key, bool bMsg);

// gSysPath joined with the value of SYSTEM_SYS / SYSTEM_TMP / SYSTEM_ICON / SYSTEM_DATA
// (read with the message on) and a final "/": program folder "/p" and SYSTEM_ICON "\ICON"
// give "/p/ICON/". A value holding a NUL raises vb::RuntimeError 52 naming the file and key.
QString csGetSysPath();
QString csGetTmpPath();
QString csGetIconPath();
QString csGetDataPath();

// Makes `path` the current folder and returns the current folder as the system reports
// it (no trailing separator except at the root). Raises vb::RuntimeError 76 when the
// folder cannot be made current.
QString csSetCurDir(const QString& path);

// True when a directory listing of `path` finds a file: not a folder, not hidden. The
// wildcards * and ? in the last part of the path match as in a directory listing
// ("*.*" also matches names without a dot).
bool bFileExist(const QString& path);

// The text before its first NUL; the text itself when it holds none.
QString csCutAtNull(QString csStr);

// True when a NUL in `csStr` has anything but NULs after it, so that cutting the text at
// the NUL would change what it says (the NULs that pad a profile buffer do not count).
// A reader that builds a connection string, a path or a command from a settings value
// refuses such a value instead of cutting it (csNullInValueMessage).
bool bNullInValue(const QString& csStr);

// "<file> の <item> に NUL 文字が含まれています。"
QString csNullInValueMessage(const QString& file, const QString& item);

// A database value as text, the way the runtime converts it: a date as "yyyy/mm/dd",
// followed by " h:mm:ss" when it has a time of day (the record classes and the SQL carry
// dates in that form), a flag as "True" / "False", anything else as QVariant gives it.
// The value must not be Null.
QString valueText(const QVariant& vntValue);

// "" for Null (an invalid or null QVariant) or a value that cannot become text; else the
// value as text (valueText) without trailing blanks (leading blanks stay).
QString csNullToRTrimStr(const QVariant& vntValue);

// 0 for Null or a value that cannot be converted; else the value as a 32-bit integer
// (halves to even; text read as a number: "12" -> 12, "2.5" -> 2, "3.5" -> 4).
int32_t nNullToLng(const QVariant& vntValue);

// "" for Null; else the value as text (valueText). Raises vb::RuntimeError 13 when the
// value cannot become text.
QString csNullToStr(const QVariant& vntValue);

// True for what the system treats as Null: an invalid QVariant or a null one.
bool isNullValue(const QVariant& v);

// A lenient conversion: `convert(v)`, or T's empty value (0, the empty text, no amount) when
// `v` is Null or `convert` refuses it with a run-time error (nNullToLng is lenient(v, vb::CLng)).
template <class T>
T lenient(const QVariant& v, T (*convert)(const QVariant&)) {
    if (isNullValue(v)) return T();
    try {
        return convert(v);
    } catch (const vb::RuntimeError&) {
        return T();
    }
}

}  // namespace modSysIni
