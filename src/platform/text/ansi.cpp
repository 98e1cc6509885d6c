/*
 * Converts text between QString and CP932 through iconv, with UTF-16LE bytes as the go-between:
 * utf16 and fromUtf16 view a QString as raw 16-bit units, and convert does every conversion. The
 * lenient calls put a replacement in place of each bad character, and the strict calls fail on the
 * first one. File reading and writing use the lenient pair, and splitLines and joinCrLf handle the
 * CR LF line structure.
 */
#include "platform/text/ansi.h"

#include <iconv.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <string_view>

namespace text {
namespace {

// Converts with iconv; in strict mode any invalid or unmappable input fails.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& in,
                                  bool strict, const char replacement) {
    // Decides the size of one skipped unit after a bad character: two or four bytes for UTF-16,
    // one byte otherwise.
    const bool fromUtf16 = std::string_view(from) == "UTF-16LE";
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as (iconv_t)-1, so an unsupported pair gives nullopt, and the
    // lenient callers turn that into an empty result.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char buf[4096];
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        // iconv moves inPtr, inLeft, outPtr and outLeft forward. sizeof buf - outLeft is what this
        // pass wrote, and it is appended even on error so the text before a bad character is kept.
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means buf filled up, and the next pass starts with an empty buffer.
            if (errno == E2BIG) continue;
            if (strict) {
                iconv_close(cd);
                return std::nullopt;
            }
            // Skip one character of input and put one replacement in its place: a byte of
            // CP932, or a UTF-16 unit (both units of a surrogate pair, so that a character
            // outside the BMP becomes one '?' as the system's own conversion gives).
            size_t unit = 1;
            if (fromUtf16) {
                unit = 2;
                const auto* u = reinterpret_cast<const unsigned char*>(inPtr);
                // In little-endian order the high byte of each unit is u[1] and u[3]. For example
                // U+1F600 is D83D DE00, stored as 3D D8 00 DE, and 0xD8/0xDC match, so unit is 4.
                if (inLeft >= 4 && (u[1] & 0xFC) == 0xD8 && (u[3] & 0xFC) == 0xDC) unit = 4;
            }
            // Clamped so a trailing odd byte never moves inPtr past the end.
            const size_t skip = inLeft < unit ? inLeft : unit;
            inPtr += skip;
            inLeft -= skip;
            // A zero replacement means the output is UTF-16LE, so U+FFFD goes in as two bytes.
            if (replacement)
                out.append(replacement);
            else
                out.append("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
        }
    }
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    // The call with null input flushes any pending shift state into buf before closing.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
    iconv_close(cd);
    return out;
}

QByteArray utf16(const QString& s) {
    // Each QChar is one UTF-16 unit, so the byte length is size() * 2.
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QString fromUtf16(const QByteArray& b) {
    // The integer division drops an odd trailing byte.
    return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
}

}  // namespace

QByteArray toAnsi(const QString& s) {
    if (s.isEmpty()) return {};
    return convert("CP932", "UTF-16LE", utf16(s), false, '?').value_or(QByteArray());
}

QString fromAnsi(const QByteArray& bytes) {
    if (bytes.isEmpty()) return {};
    return fromUtf16(convert("UTF-16LE", "CP932", bytes, false, 0).value_or(QByteArray()));
}

std::optional<QString> decodeAnsiStrict(const QByteArray& bytes) {
    // Empty input is valid CP932 and gives an empty string, not nullopt.
    if (bytes.isEmpty()) return QString();
    auto out = convert("UTF-16LE", "CP932", bytes, true, 0);
    if (!out) return std::nullopt;
    return fromUtf16(*out);
}

// Unmappable characters count as the one byte of their '?'.
int ansiLength(const QString& s) { return static_cast<int>(toAnsi(s).size()); }

bool canEncodeAnsi(const QString& s) {
    if (s.isEmpty()) return true;
    // Strict mode stops at the first character CP932 cannot hold.
    return convert("CP932", "UTF-16LE", utf16(s), true, 0).has_value();
}

QString leftAnsiBytes(const QString& s, int maxBytes) {
    if (maxBytes <= 0) return QString();
    // Most values fit: one conversion decides that.
    if (s.size() <= maxBytes / 2 || ansiLength(s) <= maxBytes) return s;
    int used = 0;
    int i = 0;
    while (i < s.size()) {
        const char16_t u = s.at(i).unicode();
        int step = 1;
        int len = 0;
        // These ranges are known to be one byte each, which saves a conversion per character.
        if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) {
            len = 1;  // ASCII and half-width katakana are single bytes
        } else {
            // Both units of a pair are measured together, so the pair is kept or dropped as one.
            step = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
            len = ansiLength(s.mid(i, step));
        }
        // Stops at the first character that does not fit. For "aあ" with maxBytes 2, 'a' uses 1,
        // then 1 + 2 > 2, so the result is "a".
        if (used + len > maxBytes) break;
        used += len;
        i += step;
    }
    return s.left(i);
}

bool readAnsiFile(const QString& path, QString& content, QString* error) {
    QFile f(path);
    // Checked before opening so a folder gets its own message instead of the open error.
    if (QFileInfo(path).isDir()) {
        if (error) *error = QStringLiteral("フォルダはファイルとして読めません。");
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // readAll can fail midway after a successful open.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    content = fromAnsi(bytes);
    return true;
}

bool readAnsiLines(const QString& path, QStringList& lines, QString* error) {
    QString content;
    if (!readAnsiFile(path, content, error)) return false;
    lines = splitLines(content);
    return true;
}

bool writeAnsiFile(const QString& path, const QString& content, QString* error) {
    // Written beside the old file and renamed over it, so that a failed write (a full
    // disk, a removed folder) leaves the old file whole instead of a truncated one.
    QSaveFile f(path);
    const QByteArray bytes = toAnsi(content);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

QStringList splitLines(const QString& content) {
    QStringList lines;
    QString current;
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        // A lone CR or LF ends a line, and CR LF ends one line. For example "a\r\nb\n\nc" gives
        // "a", "b", "", "c".
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < content.size() &&
                content.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    // Unterminated last text is still a line, but no empty line follows a final terminator, so
    // joinCrLf(splitLines(x)) == x for terminated text.
    if (!current.isEmpty()) lines << current;
    return lines;
}

QString joinCrLf(const QStringList& lines) {
    QString out;
    // Every line gets "\r\n", and an empty list gives an empty string.
    for (const auto& l : lines) out += l + QStringLiteral("\r\n");
    return out;
}

}  // namespace text
