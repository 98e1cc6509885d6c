#include "platform/text/ansi.h"

#include <QFile>
#include <cerrno>
#include <iconv.h>

namespace text {
namespace {

// Converts with iconv; in strict mode any invalid or unmappable input fails.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& in, bool strict,
                                  const char replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char buf[4096];
    while (inLeft > 0) {
        char* outPtr = buf;
        size_t outLeft = sizeof buf;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (strict) {
                iconv_close(cd);
                return std::nullopt;
            }
            // Skip one unit of input and put the replacement in its place.
            const size_t unit = (std::string_view(from) == "UTF-16LE") ? 2 : 1;
            const size_t skip = inLeft < unit ? inLeft : unit;
            inPtr += skip;
            inLeft -= skip;
            if (replacement) out.append(replacement);
            else out.append("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
        }
    }
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
    iconv_close(cd);
    return out;
}

QByteArray utf16(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

QString fromUtf16(const QByteArray& b) {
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
    if (bytes.isEmpty()) return QString();
    auto out = convert("UTF-16LE", "CP932", bytes, true, 0);
    if (!out) return std::nullopt;
    return fromUtf16(*out);
}

int ansiLength(const QString& s) { return static_cast<int>(toAnsi(s).size()); }

QString leftAnsiBytes(const QString& s, int maxBytes) {
    int used = 0;
    int i = 0;
    while (i < s.size()) {
        const int step = (s.at(i).isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
        const int len = ansiLength(s.mid(i, step));
        if (used + len > maxBytes) break;
        used += len;
        i += step;
    }
    return s.left(i);
}

bool readAnsiFile(const QString& path, QString& content, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    content = fromAnsi(f.readAll());
    return true;
}

bool writeAnsiFile(const QString& path, const QString& content, QString* error) {
    QFile f(path);
    const QByteArray bytes = toAnsi(content);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

QStringList splitLines(const QString& content) {
    QStringList lines;
    QString current;
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < content.size() && content.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) lines << current;
    return lines;
}

QString joinCrLf(const QStringList& lines) {
    QString out;
    for (const auto& l : lines) out += l + QStringLiteral("\r\n");
    return out;
}

}  // namespace text
