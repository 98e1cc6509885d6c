#pragma once
// The system ANSI code page of the installations (CP932, Japanese Shift JIS with the
// Windows extensions) and the CR LF text files the system reads and writes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace text {

// Encodes to CP932; characters CP932 cannot hold become '?' (one per character).
QByteArray toAnsi(const QString& s);
// Decodes CP932 leniently (invalid bytes become U+FFFD).
QString fromAnsi(const QByteArray& bytes);
// Decodes CP932 strictly: nullopt when the bytes are not valid CP932.
std::optional<QString> decodeAnsiStrict(const QByteArray& bytes);
// True when every character of `s` has a CP932 form (toAnsi would change none to '?').
bool canEncodeAnsi(const QString& s);
// Byte length of `s` in CP932.
int ansiLength(const QString& s);
// The longest prefix of `s` whose CP932 form holds at most `maxBytes` bytes
// (a double-byte character is never split).
QString leftAnsiBytes(const QString& s, int maxBytes);

// Reads a whole file as CP932. False (with `error` set) when it cannot be read.
bool readAnsiFile(const QString& path, QString& content, QString* error = nullptr);
// Reads a whole file as CP932 and splits it into lines (splitLines).
bool readAnsiLines(const QString& path, QStringList& lines, QString* error = nullptr);
// Writes `content` as CP932, exactly as given (callers put "\r\n" themselves). The old
// file is replaced only when the whole new content is written.
bool writeAnsiFile(const QString& path, const QString& content, QString* error = nullptr);
// Splits text into lines the way the system reads them: a line ends at CR, LF or CR LF.
QStringList splitLines(const QString& content);
// Joins lines with CR LF, each line terminated.
QString joinCrLf(const QStringList& lines);

}  // namespace text
