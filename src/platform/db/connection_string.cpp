#include "platform/db/connection_string.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace db {

namespace {

// The blanks a reader skips between '=' and a value; other white space is part of it.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool opensQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('{');
}

// One value as it stands in the text: [begin, end) is what it was read from (a quoted value
// with its quotes), `stop` the ';' that ends the item (or the end of the text).
struct ValueRead {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype stop = 0;
    QString value;
    bool quoted = false;
    bool trailing = false;  // text stands between the closing quote and `stop`
};

// A quoted ("...", '...') or braced ({...}) value at `at`, its closing quote doubled inside.
ValueRead readQuoted(const QString& text, qsizetype at) {
    const qsizetype n = text.size();
    ValueRead r;
    r.begin = at;
    r.quoted = true;
    const QChar open = text[at];
    const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
    qsizetype i = at + 1;
    while (i < n) {
        if (text[i] == close) {
            if (i + 1 < n && text[i + 1] == close) {
                r.value += close;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        r.value += text[i++];
    }
    r.end = i;
    // Anything up to the next ';' after a closing quote is no part of the value.
    const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
    r.stop = semi < 0 ? n : semi;
    for (qsizetype k = i; k < r.stop && !r.trailing; ++k) r.trailing = !text[k].isSpace();
    return r;
}

// The value that follows an '=' (`from` is the character after it). This is the one reading
// of the grammar: the items of a connection string and the passwords masked in a text are
// both read here, so that a mask never sees a value other than the one a driver is handed.
ValueRead readValue(const QString& text, qsizetype from) {
    qsizetype i = from;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && opensQuote(text[i])) return readQuoted(text, i);
    ValueRead r;
    r.begin = i;
    const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
    r.stop = r.end = semi < 0 ? text.size() : semi;
    r.value = text.mid(i, r.end - i).trimmed();
    return r;
}

bool isPasswordKey(QStringView key) {
    return key.compare(u"Password", Qt::CaseInsensitive) == 0 ||
           key.compare(u"PWD", Qt::CaseInsensitive) == 0;
}

// Where the password key before the '=' at `eq` starts, or -1 when none stands there: a key
// as the reader takes it, trimmed of white space, without regard to case. What stands before
// the key is not looked at, so a connection string inside a longer text is found wherever it
// starts.
qsizetype passwordKeyAt(const QString& text, qsizetype eq) {
    qsizetype j = eq;
    while (j > 0 && text[j - 1].isSpace()) --j;
    const QStringView before = QStringView(text).left(j);
    for (const qsizetype len : {qsizetype(8), qsizetype(3)})
        if (j >= len && isPasswordKey(before.right(len))) return j - len;
    return -1;
}

// Whether the key at `at` ends a longer name ("cPassword"): a letter, digit or '_' of ASCII
// stands before it.
bool endsLongerName(const QString& text, qsizetype at) {
    if (at == 0) return false;
    const char16_t c = text[at - 1].unicode();
    return c == u'_' || (c < 128 && QChar(c).isLetterOrNumber());
}

// The part of the text that hides the password after an '=' (`from` is the character after
// it). Where the text cannot be read cleanly it hides the rest of the text: a quote that never
// closes (it runs to the end by itself); text after a closing quote (a driver that takes
// quotes as characters reads it as part of the value); a quoted value that opens with its
// quote doubled, which is how a quoted password reads once the whole string stands in a quoted
// text with its quotes doubled (N'...;Password=''a;b''...'). A quote behind white space other
// than blanks is read both as text and as a quote.
std::pair<qsizetype, qsizetype> passwordSpan(const QString& text, qsizetype from) {
    const ValueRead r = readValue(text, from);
    qsizetype end = r.end;
    if (r.quoted) {
        const QChar open = text[r.begin];
        const bool doubled =
            open != QLatin1Char('{') && r.begin + 1 < text.size() && text[r.begin + 1] == open;
        if (r.trailing || doubled) end = text.size();
    } else {
        qsizetype k = r.begin;
        while (k < r.end && text[k].isSpace()) ++k;
        if (k < r.end && opensQuote(text[k])) end = std::max(end, passwordSpan(text, k).second);
    }
    return {r.begin, end};
}

}  // namespace

ConnectionString::ConnectionString(const QString& text) : text_(text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // key up to '='
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // a part without '=' is skipped
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        const ValueRead r = readValue(text, eq + 1);
        if (!key.isEmpty()) items_.append({key, r.value});
        i = r.stop + 1;
    }
}

bool ConnectionString::has(const QString& key) const {
    for (const auto& [k, v] : items_)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString ConnectionString::value(const QString& key) const {
    QString result;
    for (const auto& [k, v] : items_)
        if (k.compare(key, Qt::CaseInsensitive) == 0) result = v;
    return result;
}

QString ConnectionString::value(std::initializer_list<QString> keys) const {
    for (const QString& key : keys)
        if (has(key)) return value(key);
    return QString();
}

QString ConnectionString::masked() const { return maskPasswords(text_); }

QString ConnectionString::quoteValue(const QString& value) {
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
                       !value.contains(QLatin1Char('\'')) && value.trimmed() == value &&
                       !value.startsWith(QLatin1Char('{'));
    if (plain) return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString maskPasswords(const QString& text) {
    // Every '=' with a password key before it is read as the start of a value, whether or
    // not a reader of the whole text would start an item there: the mask cannot know where a
    // connection string quoted in a message begins, so it hides every value it might be.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    for (qsizetype eq = text.indexOf(QLatin1Char('=')); eq >= 0;
         eq = text.indexOf(QLatin1Char('='), eq + 1)) {
        const qsizetype key = passwordKeyAt(text, eq);
        if (key < 0) continue;
        const auto span = passwordSpan(text, eq + 1);
        // An empty password is masked too (that it is empty is nobody's business), but not
        // the empty end of a longer name, as "SET cPassword = " before a statement's marker,
        // whose value is masked by the statement's own rule.
        if (span.second > span.first || !endsLongerName(text, key)) spans.push_back(span);
    }
    if (spans.empty()) return text;
    std::sort(spans.begin(), spans.end());
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (size_t k = 0; k < spans.size();) {
        const qsizetype begin = spans[k].first;
        qsizetype end = spans[k].second;
        for (++k; k < spans.size() && spans[k].first <= end; ++k)
            end = std::max(end, spans[k].second);
        out += QStringView(text).mid(at, begin - at);
        out += QStringLiteral("****");
        at = end;
    }
    out += QStringView(text).mid(at);
    return out;
}

}  // namespace db
