#pragma once
// The Windows private-profile (INI file) functions, with their rules, for files in the
// system code page (CP932):
// - section and key names are found without regard to ASCII letter case;
// - blanks and tabs around keys and values are trimmed; a value in matching double or
//   single quotes loses them; lines starting with ';' are comments;
// - lines may end with CR LF, LF or CR; the first of repeated sections or keys counts;
// - a missing file, section or key gives the caller's default.

#include <QString>
#include <cstdint>

namespace profile {

// GetPrivateProfileString: exactly what the function leaves in the caller's buffer of
// `bufferChars` characters: the value (or the default, without its trailing blanks), cut
// to fit in bufferChars - 1 bytes of CP932 without splitting a double-byte character,
// followed by NUL characters up to bufferChars characters. Callers cut at the first NUL.
QString getString(const QString& file, const QString& section, const QString& key,
                  const QString& defaultValue, int bufferChars = 256);

// The value alone (getString cut at its first NUL).
QString getValue(const QString& file, const QString& section, const QString& key,
                 const QString& defaultValue = QString(), int bufferChars = 256);

// GetPrivateProfileInt: the leading decimal number of the value ("12abc" -> 12, "abc" ->
// 0, "-3" -> -3); the default when the key is missing or its value is empty.
int32_t getInt(const QString& file, const QString& section, const QString& key,
               int32_t defaultValue);

// WritePrivateProfileString: sets the key's value, creating the file, the section and the
// key as needed (new lines end with CR LF); every other line of the file stays as it was.
// Nonzero on success, 0 when nothing was written (file not writable, an empty section or
// key, a key holding '=', or a line break in any of the three: such a write would corrupt
// the file).
int32_t writeString(const QString& file, const QString& section, const QString& key,
                    const QString& value);

}  // namespace profile
