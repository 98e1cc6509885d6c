/*
 * Reads and writes INI-style profile files while keeping their bytes. splitLines records each
 * line's byte offsets, parseLine decodes one line from the system code page and classes it as
 * header, key or other, and findValue finds the first matching key of the first matching section.
 * The readers go through findValue; writeString rescans the lines, splices in only the bytes it
 * changes and saves through QSaveFile.
 */
#include "platform/profile/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>
#include <optional>
#include <vector>

#include "platform/text/ansi.h"

namespace profile {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimBlanks(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s.at(b))) ++b;
    while (e > b && isBlank(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

// Names match without regard to ASCII letter case only: full-width letters and kana
// compare exactly, as the system code page's profile functions compare them.
bool sameName(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Lower-case ASCII becomes upper case by subtracting 32, e.g. 'k' (0x6B) to 'K' (0x4B);
        // every other character is compared unchanged.
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// One line of the file as bytes: where it starts, where its text ends and where its line
// end ends. Kept as byte offsets so that a write leaves every other byte as it was.
struct Line {
    qsizetype start = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;
};

// Each CR LF, lone LF or lone CR ends a line, and a last line with no line end has end == textEnd:
// "a\r\nb" gives {0,1,3} and {3,4,4}.
std::vector<Line> splitLines(const QByteArray& bytes) {
    std::vector<Line> lines;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        Line line;
        line.start = i;
        while (i < n && bytes.at(i) != '\r' && bytes.at(i) != '\n') ++i;
        line.textEnd = i;
        if (i < n) {
            if (bytes.at(i) == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') ++i;
            ++i;
        }
        line.end = i;
        lines.push_back(line);
    }
    return lines;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // key's value, trimmed, quotes removed
};

Parsed parseLine(const QByteArray& bytes, const Line& line) {
    Parsed p;
    const QString text =
        trimBlanks(text::fromAnsi(bytes.mid(line.start, line.textEnd - line.start)));
    if (text.isEmpty() || text.startsWith(QLatin1Char(';'))) return p;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        p.kind = Kind::Section;
        // A header without ']' takes the rest of the line as its name, and text after ']' is
        // dropped: "[ Main ]x" gives "Main".
        p.name = trimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
        return p;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) return p;
    p.kind = Kind::Key;
    p.name = trimBlanks(text.left(eq));
    QString value = trimBlanks(text.mid(eq + 1));
    // Quotes go only when the same quote opens and closes a value of at least two characters; 'ab"
    // stays unchanged.
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    p.value = value;
    return p;
}

// A failed read gives nullopt, which stays distinct from the empty array of an existing empty
// file.
std::optional<QByteArray> readBytes(const QString& file) {
    QFile f(file);
    if (file.isEmpty() || QFileInfo(file).isDir() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

std::optional<QString> findValue(const QString& file, const QString& section, const QString& key) {
    const auto bytes = readBytes(file);
    if (!bytes) return std::nullopt;
    const QString wantSection = trimBlanks(section);
    const QString wantKey = trimBlanks(key);
    bool inSection = false;
    bool seenSection = false;
    for (const Line& line : splitLines(*bytes)) {
        const Parsed p = parseLine(*bytes, line);
        if (p.kind == Kind::Section) {
            // Only the first section of a name is read.
            if (inSection) return std::nullopt;
            // Keys before the first header are never found, since inSection starts false; names
            // compare trimmed and without ASCII case.
            inSection = !seenSection && sameName(p.name, wantSection);
            seenSection = seenSection || inSection;
        } else if (p.kind == Kind::Key && inSection && sameName(p.name, wantKey)) {
            return p.value;
        }
    }
    return std::nullopt;
}

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

}  // namespace

QString getString(const QString& file, const QString& section, const QString& key,
                  const QString& defaultValue, int bufferChars) {
    if (bufferChars <= 0) return QString();
    QString value;
    if (const auto found = findValue(file, section, key)) {
        value = *found;
    } else {
        // The default loses its trailing blanks, as the function's own buffer does.
        value = defaultValue;
        while (!value.isEmpty() && value.back() == QLatin1Char(' ')) value.chop(1);
    }
    // Both a found value and the default are cut to bufferChars - 1 bytes of the system code page,
    // leaving room for the NUL.
    value = text::leftAnsiBytes(value, bufferChars - 1);
    // Padding counts characters: bufferChars 5 and "ab" give "ab" and three NULs, so at least one
    // NUL always ends the buffer.
    return value + QString(bufferChars - value.size(), QChar(0));
}

QString getValue(const QString& file, const QString& section, const QString& key,
                 const QString& defaultValue, int bufferChars) {
    const QString buffer = getString(file, section, key, defaultValue, bufferChars);
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

int32_t getInt(const QString& file, const QString& section, const QString& key,
               int32_t defaultValue) {
    const auto found = findValue(file, section, key);
    // An empty value gives the default, but a value with no leading digits, such as "abc", gives
    // 0.
    if (!found || found->isEmpty()) return defaultValue;
    const QString& v = *found;
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v.at(i) == QLatin1Char('-') || v.at(i) == QLatin1Char('+'))) {
        negative = v.at(i) == QLatin1Char('-');
        ++i;
    }
    int64_t n = 0;
    for (; i < v.size() && v.at(i) >= QLatin1Char('0') && v.at(i) <= QLatin1Char('9'); ++i) {
        n = n * 10 + (v.at(i).unicode() - u'0');
        // Counting stops once n passes 2147483648, so n * 10 stays within int64 and the clamps
        // saturate: "99999999999" gives 2147483647, "-2147483648" fits exactly.
        if (n > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;  // saturates below
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
}

int32_t writeString(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    const QString wantSection = trimBlanks(section);
    const QString wantKey = trimBlanks(key);
    // Each refusal keeps the line reading back as written: '=' in a key would split it early, a
    // leading '[' or ';' would read as header or comment, ']' would end the header, a line break
    // would make two lines.
    if (file.isEmpty() || wantSection.isEmpty() || wantKey.isEmpty() ||
        wantKey.contains(QLatin1Char('=')) || wantKey.startsWith(QLatin1Char('[')) ||
        wantKey.startsWith(QLatin1Char(';')) || wantSection.contains(QLatin1Char(']')) ||
        hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return 0;

    QByteArray bytes;
    // A missing file starts from no bytes and is created; an existing one that cannot be read is
    // left untouched.
    if (QFileInfo::exists(file)) {
        const auto existing = readBytes(file);
        if (!existing) return 0;  // never replace a file we could not read
        bytes = *existing;
    }
    const QByteArray crlf("\r\n");
    const std::vector<Line> lines = splitLines(bytes);

    // The section's header, its key line and its last line that is not blank.
    std::optional<size_t> header;
    std::optional<size_t> keyLine;
    std::optional<size_t> lastFilled;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parseLine(bytes, lines[i]);
        if (p.kind == Kind::Section) {
            // The next header after the matched one ends the scan, so a later section of the same
            // name is never changed.
            if (header) break;
            if (sameName(p.name, wantSection)) header = i;
            continue;
        }
        if (!header) continue;
        if (p.kind == Kind::Key && !keyLine && sameName(p.name, wantKey)) keyLine = i;
        const QByteArray raw = bytes.mid(lines[i].start, lines[i].textEnd - lines[i].start);
        // Any line with a non-whitespace byte, comments included, moves lastFilled, so a new key
        // goes before the section's trailing blank lines.
        if (!raw.trimmed().isEmpty()) lastFilled = i;
    }

    if (keyLine) {
        // Keep the key as the file spells it; only the value changes.
        const Line& l = lines[*keyLine];
        const Parsed p = parseLine(bytes, l);
        // Only the text bytes are replaced; the line's own end (CR LF, LF or CR) stays, and the
        // value is written unquoted and untrimmed.
        bytes.replace(l.start, l.textEnd - l.start,
                      text::toAnsi(p.name + QLatin1Char('=') + value));
    } else if (header) {
        // In "[A]\r\nx=1\r\n\r\n[B]" a new key lands at byte 10, after x=1 and before the blank
        // line.
        const Line& after = lines[lastFilled.value_or(*header)];
        QByteArray insert = text::toAnsi(wantKey + QLatin1Char('=') + value) + crlf;
        if (after.end == after.textEnd) insert.prepend(crlf);  // last line had no line end
        bytes.insert(after.end, insert);
    } else {
        if (!bytes.isEmpty() && !bytes.endsWith('\r') && !bytes.endsWith('\n')) bytes += crlf;
        bytes += text::toAnsi(QLatin1Char('[') + wantSection + QLatin1Char(']')) + crlf;
        bytes += text::toAnsi(wantKey + QLatin1Char('=') + value) + crlf;
    }

    // Written beside and renamed, so that a failed write leaves the old file whole.
    QSaveFile out(file);
    // A failed open or short write returns 0; the uncommitted QSaveFile discards its temporary
    // file and the old file stays.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 0;
    return out.commit() ? 1 : 0;
}

}  // namespace profile
