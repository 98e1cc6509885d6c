/*
 * Implements the Japanese case-insensitive comparison and the date rules of the T-SQL layer.
 * foldText first composes half-width katakana runs, then maps each code unit through foldChar.
 * collate trims trailing ASCII blanks from both sides, folds them and compares the results code
 * unit by code unit. parseDateTime accepts either a compact eight-digit date or a separated date,
 * each with an optional time; convertToDateTime adds the blank-text default on top of it.
 * formatDate and formatDateTime write fixed-width digits straight into a preallocated string.
 */
#include "platform/db/sqlite/tsql/text_rules.h"

#include <QChar>

namespace db::tsql::detail {

// ASCII changes only its letter case. Full-width ASCII (U+FF01..U+FF5E) is shifted down by 0xFEE0
// and then lower-cased, so U+FF21 'Ａ' becomes 0x41 'A' and then 'a'.
char16_t foldChar(char16_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) {
        c = char16_t(c - 0xFEE0);
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    }
    // The ideographic space folds to an ASCII blank.
    if (c == 0x3000) return u' ';
    // Katakana U+30A1..U+30F6 and the iteration marks U+30FD/U+30FE move down by 0x60 to their
    // hiragana, so 'ア' U+30A2 becomes 'あ' U+3042.
    if (c >= 0x30A1 && c <= 0x30F6) return char16_t(c - 0x60);
    if (c == 0x30FD || c == 0x30FE) return char16_t(c - 0x60);
    // Every other unit goes through Qt's case folding one code unit at a time, so the length of
    // the text never changes here.
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

static bool hasHalfWidthKana(const QString& s) {
    for (QChar ch : s) {
        if (ch.unicode() >= 0xFF61 && ch.unicode() <= 0xFF9F) return true;
    }
    return false;
}

QString composeHalfWidthKana(const QString& in) {
    // Returns the input unchanged when it holds no unit in the half-width katakana range
    // U+FF61..U+FF9F.
    if (!hasHalfWidthKana(in)) return in;
    // Only the half-width katakana runs are normalised, so that other compatibility
    // characters (full-width brackets in a LIKE pattern, circled digits) keep their identity.
    QString out;
    out.reserve(in.size());
    qsizetype i = 0;
    while (i < in.size()) {
        // Collects a maximal run of half-width katakana. NFKC on the run joins a base with a
        // following sound mark, so "ｶﾞ" (two units) becomes "ガ" (one unit).
        qsizetype j = i;
        while (j < in.size() && in[j].unicode() >= 0xFF61 && in[j].unicode() <= 0xFF9F) ++j;
        if (j > i) {
            out += in.mid(i, j - i).normalized(QString::NormalizationForm_KC);
            i = j;
        } else {
            // Any unit outside such a run is copied as it is.
            out += in[i++];
        }
    }
    return out;
}

QString foldText(const QString& in) {
    QString s = composeHalfWidthKana(in);
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Folding happens after composition, so a composed voiced kana folds to hiragana like any
        // other katakana. Only composition can shorten the text.
        s[i] = QChar(foldChar(s[i].unicode()));
    }
    return s;
}

// The server pads the shorter text with ASCII blanks before comparing, so only those are
// ignored at the end; an ideographic blank is a character of the text.
static QString withoutTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    // A trailing U+3000 is not trimmed here.
    return s.left(n);
}

int collate(const QString& a, const QString& b) {
    const QString fa = foldText(withoutTrailingBlanks(a));
    const QString fb = foldText(withoutTrailingBlanks(b));
    const qsizetype n = std::min(fa.size(), fb.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (fa[i] != fb[i]) return fa[i].unicode() < fb[i].unicode() ? -1 : 1;
    }
    // When all shared units are equal, the shorter text sorts first.
    return fa.size() == fb.size() ? 0 : (fa.size() < fb.size() ? -1 : 1);
}

namespace {
// Reads 1..maxDigits digits at pos; returns -1 when there is none.
int readNum(const QString& s, qsizetype& pos, int maxDigits) {
    int v = 0, n = 0;
    // Only ASCII digits are taken, with no sign, and at most maxDigits of them. Reading "2024/1/5"
    // from position 0 with a limit of 4 gives 2024 and leaves pos at 4.
    while (pos < s.size() && n < maxDigits && s[pos].isDigit() && s[pos].unicode() < 0x80) {
        v = v * 10 + (s[pos].unicode() - '0');
        ++pos;
        ++n;
    }
    return n == 0 ? -1 : v;
}
}  // namespace

std::optional<QDateTime> convertToDateTime(const QString& text) {
    // Blank text gives 1900-01-01 00:00 instead of a parse failure. parseDateTime itself still
    // rejects blank text.
    if (text.trimmed().isEmpty()) return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    return parseDateTime(text);
}

std::optional<QDateTime> parseDateTime(const QString& text) {
    const QString s = text.trimmed();
    qsizetype p = 0;
    int y, m, d;
    // The compact form is taken only when the first eight units are all ASCII digits and are
    // followed by the end, a blank or 'T'. For example, "20240105 10:30" gives 2024, 1, 5 with p =
    // 8.
    if (s.size() >= 8 &&
        s.left(8).toStdU16String().find_first_not_of(u"0123456789") == std::u16string::npos &&
        (s.size() == 8 || s[8] == u' ' || s[8] == u'T')) {
        y = s.mid(0, 4).toInt();
        m = s.mid(4, 2).toInt();
        d = s.mid(6, 2).toInt();
        p = 8;
    } else {
        y = readNum(s, p, 4);
        // The year needs exactly four digits (p == 4), and a separator must follow it.
        if (y < 0 || p != 4 || p >= s.size()) return std::nullopt;
        const QChar sep = s[p];
        if (sep != u'/' && sep != u'-' && sep != u'.') return std::nullopt;
        ++p;
        m = readNum(s, p, 2);
        // The second separator must equal the first, so "2024/01-05" is rejected.
        if (m < 0 || p >= s.size() || s[p] != sep) return std::nullopt;
        ++p;
        d = readNum(s, p, 2);
        if (d < 0) return std::nullopt;
    }
    const QDate date(y, m, d);
    // QDate rejects impossible dates such as a month of 13 or February 30.
    if (!date.isValid()) return std::nullopt;
    QTime time(0, 0, 0);
    if (p < s.size()) {
        // After the date, only a blank or 'T' may start the time. A run of any mix of the two is
        // then skipped.
        if (s[p] != u' ' && s[p] != u'T') return std::nullopt;
        while (p < s.size() && (s[p] == u' ' || s[p] == u'T')) ++p;
        const int hh = readNum(s, p, 2);
        // Hour and minute are required and joined by ':'. Seconds and the fraction are optional.
        if (hh < 0 || p >= s.size() || s[p] != u':') return std::nullopt;
        ++p;
        const int mi = readNum(s, p, 2);
        if (mi < 0) return std::nullopt;
        int ss = 0, ms = 0;
        if (p < s.size() && s[p] == u':') {
            ++p;
            ss = readNum(s, p, 2);
            if (ss < 0) return std::nullopt;
            if (p < s.size() && s[p] == u'.') {
                ++p;
                const qsizetype start = p;
                const int frac = readNum(s, p, 3);
                if (frac < 0) return std::nullopt;
                // The fraction is scaled by how many digits were read: ".5" gives 500 ms, ".05"
                // gives 50 ms and ".123" gives 123 ms. Further digits are skipped.
                ms = frac * (p - start == 1 ? 100 : p - start == 2 ? 10 : 1);
                while (p < s.size() && s[p].isDigit()) ++p;
            }
        }
        // Anything left after the time rejects the whole text.
        if (p != s.size()) return std::nullopt;
        time = QTime(hh, mi, ss, ms);
        if (!time.isValid()) return std::nullopt;
    }
    // Kept in UTC: these are wall-clock values without a zone, and UTC needs no look-up of
    // the local zone's rules for each value.
    return QDateTime(date, time, Qt::UTC);
}

namespace {
void putDigits(char16_t*& p, int value, int width) {
    // Writes the digits right to left with zero padding, then moves p past them. Callers keep each
    // value within its width.
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    p += width;
}
}  // namespace

QString formatDate(const QDate& d) {
    // Invalid dates and years outside 1..9999 go through QDate::toString. Every other date takes
    // the fast path and yields exactly ten units.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return d.toString(QStringLiteral("yyyy/MM/dd"));
    QString out(10, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    putDigits(p, d.year(), 4);
    *p++ = u'/';
    putDigits(p, d.month(), 2);
    *p++ = u'/';
    putDigits(p, d.day(), 2);
    return out;
}

QString formatDateTime(const QDateTime& dt) {
    const QTime t = dt.time();
    QString out = formatDate(dt.date());
    // A length other than ten means formatDate fell back, so the whole value is formatted by Qt
    // instead. Milliseconds are never written.
    if (out.size() != 10) return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // The date's ten units are kept and the string grows to 19, so the time is written in place
    // after them.
    out.resize(19);
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + 10;
    *p++ = u' ';
    putDigits(p, t.hour(), 2);
    *p++ = u':';
    putDigits(p, t.minute(), 2);
    *p++ = u':';
    putDigits(p, t.second(), 2);
    return out;
}

QString canonicalDatePart(const QString& part) {
    // The match ignores letter case, and an unknown name gives an empty string. Note that "y" maps
    // to dayofyear, not year, and that "n" maps to minute.
    const QString p = part.toLower();
    if (p == u"year" || p == u"yy" || p == u"yyyy") return QStringLiteral("year");
    if (p == u"quarter" || p == u"qq" || p == u"q") return QStringLiteral("quarter");
    if (p == u"month" || p == u"mm" || p == u"m") return QStringLiteral("month");
    if (p == u"dayofyear" || p == u"dy" || p == u"y") return QStringLiteral("dayofyear");
    if (p == u"day" || p == u"dd" || p == u"d") return QStringLiteral("day");
    if (p == u"week" || p == u"wk" || p == u"ww") return QStringLiteral("week");
    if (p == u"weekday" || p == u"dw" || p == u"w") return QStringLiteral("weekday");
    if (p == u"hour" || p == u"hh") return QStringLiteral("hour");
    if (p == u"minute" || p == u"mi" || p == u"n") return QStringLiteral("minute");
    if (p == u"second" || p == u"ss" || p == u"s") return QStringLiteral("second");
    if (p == u"millisecond" || p == u"ms") return QStringLiteral("millisecond");
    return QString();
}

}  // namespace db::tsql::detail
