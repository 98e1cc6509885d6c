/*
 * Writes values as SQL literal text and rebuilds a parameterised statement with its values filled
 * in. tokens() cuts the statement into names, markers and punctuation; it skips blanks and
 * comments and keeps each quoted text as one opaque token. passwordMarkers() walks those tokens
 * and decides, for each marker, whether its value goes to a name that speaks of a password.
 * statementWithValues() copies the text between markers through maskPasswords() and writes each
 * value through literal() or as '****'. Both passes index the same marker tokens in the same
 * order, so secret[n] belongs to the n-th "?".
 */
#include "platform/db/sql_quote.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include "platform/db/connection_string.h"
#include "platform/vb/currency.h"

namespace db {

// The escaped body is built first, and the scan for non-ASCII runs on the input: "O'Neil" gives
// 'O''Neil', and "café" gives N'café'.
QString quote(const QString& text) {
    QString body = text;
    body.replace(QLatin1Char('\''), QStringLiteral("''"));
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 0x7f) {
            ascii = false;
            break;
        }
    return (ascii ? QStringLiteral("'") : QStringLiteral("N'")) + body + QLatin1Char('\'');
}

// Each special character is wrapped on its own, and ']' is left as it is: "50%_a[" gives
// "50[%][_]a[[]".
QString likeContains(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            out += QLatin1Char('[') + QString(c) + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

namespace {

QString literal(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    // Currency is a registered custom type, so it is tested before the switch on the built-in type
    // ids.
    if (v.metaType() == QMetaType::fromType<vb::Currency>())
        return v.value<vb::Currency>().toString();
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
            return QString::number(v.toLongLong());
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            return QString::number(v.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            // The C locale always writes a '.' as the decimal point; 'f' with the shortest
            // precision writes no exponent, so 0.1 gives "0.1" and 1e20 gives
            // "100000000000000000000".
            return QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        case QMetaType::QDate:
            return quote(v.toDate().toString(QStringLiteral("yyyy/MM/dd")));
        case QMetaType::QDateTime:
            return quote(v.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
        case QMetaType::QTime:
            return quote(v.toTime().toString(QStringLiteral("hh:mm:ss")));
        case QMetaType::QByteArray:
            // The bytes 0x0a and 0xff give 0x0AFF.
            return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
        default:
            // Any other type is written as quoted text, and a connection string held in it has its
            // password masked first.
            return quote(maskPasswords(v.toString()));
    }
}

// A case-insensitive substring test: "cPassword" and "PWD_HASH" both match.
bool namesPassword(const QString& name) {
    return name.contains(QLatin1String("pass"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
}

// The statement cut into the pieces that matter here: names, markers, punctuation.
struct Token {
    enum Kind { Name, Marker, Punct, Other } kind;
    QString text;  // a name without its brackets or quotes
    qsizetype begin, end;
};

std::vector<Token> tokens(const QString& sql) {
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // In 'it''s' the doubled quote is skipped, and the index after the last quote is returned; a
    // text with no closing character runs to the end (n).
    const auto until = [&](QChar close, qsizetype from) {
        // Index after the closing character (a doubled one stays inside).
        qsizetype k = from;
        while (k < n) {
            if (sql[k] == close) {
                if (k + 1 < n && sql[k + 1] == close) {
                    k += 2;
                    continue;
                }
                return k + 1;
            }
            ++k;
        }
        return n;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment that is never closed swallows the rest of the statement.
            i = e < 0 ? n : e + 2;
        } else if (c == u'\'') {
            const qsizetype e = until(u'\'', i + 1);
            out.push_back({Token::Other, QString(), i, e});
            i = e;
        } else if (c == u'[' || c == u'"') {
            const qsizetype e = until(c == u'[' ? u']' : u'"', i + 1);
            // The length e - i - 2 drops both delimiters, so [col] gives the name col.
            QString name = sql.mid(i + 1, e - i - 2);
            out.push_back({Token::Name, name, i, e});
            i = e;
        } else if (c == u'?') {
            out.push_back({Token::Marker, QString(), i, i + 1});
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#') {
            qsizetype e = i;
            while (e < n && (sql[e].isLetterOrNumber() || sql[e] == u'_' || sql[e] == u'@' ||
                             sql[e] == u'#' || sql[e] == u'$'))
                ++e;
            out.push_back({Token::Name, sql.mid(i, e - i), i, e});
            i = e;
        } else {
            // Each other character is a token of its own, so "<>" arrives as two tokens, which
            // isComparison steps over one at a time.
            out.push_back({Token::Punct, QString(c), i, i + 1});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// For each marker: whether its value goes to a password column. A marker compared with or
// assigned to a name ("cPassword = ?", "? = pwd") follows that name; a marker in the VALUES
// list of "INSERT INTO T (…) VALUES (…)" follows the column in the same place.
std::vector<bool> passwordMarkers(const std::vector<Token>& t) {
    // Gives one flag per Marker token, in the order the markers appear.
    std::vector<bool> out;
    const auto isComparison = [](const Token& x) {
        return x.kind == Token::Punct &&
               (x.text == u"=" || x.text == u"<" || x.text == u">" || x.text == u"!");
    };
    // Columns of the INSERT's list and the index of the VALUES list's opening parenthesis.
    QStringList insertColumns;
    // Stays t.size() when there is no VALUES list, and no token index ever reaches it.
    size_t valuesOpen = t.size();
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        // Only the first INSERT is examined; each path through the body ends in break.
        if (!isWord(t[i], "INSERT")) continue;
        size_t k = i + 1;
        while (k < t.size() && !(t[k].kind == Token::Punct && t[k].text == u"(") &&
               !isWord(t[k], "VALUES") && !isWord(t[k], "SELECT"))
            ++k;
        if (k >= t.size() || t[k].text != u"(") break;
        // In INSERT INTO U (id, pwd) VALUES (?, ?) this collects [id, pwd].
        for (++k; k < t.size() && t[k].text != u")"; ++k)
            if (t[k].kind == Token::Name && t[k - 1].text == u"." && !insertColumns.isEmpty())
                insertColumns.last() = t[k].text;  // "T.col": the column's own name
            else if (t[k].kind == Token::Name)
                insertColumns << t[k].text;
            else if (t[k].text != u"," && t[k].text != u".")
                break;
        // The VALUES list is matched to the column list only when VALUES directly follows the
        // column list's ")".
        if (k + 2 < t.size() && isWord(t[k + 1], "VALUES") && t[k + 2].text == u"(")
            valuesOpen = k + 2;
        break;
    }
    int valuesIndex = 0;
    int depth = 0;
    bool inValues = false;
    // depth counts nested parentheses, so a comma inside a call like f(a, b) does not move
    // valuesIndex; a ")" at depth 0 closes the list.
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == valuesOpen) {
            inValues = true;
            depth = 0;
            continue;
        }
        if (inValues && t[i].kind == Token::Punct) {
            if (t[i].text == u"(") ++depth;
            if (t[i].text == u")" && depth-- == 0) inValues = false;
            if (t[i].text == u"," && depth == 0) ++valuesIndex;
        }
        if (t[i].kind != Token::Marker) continue;
        bool secret = false;
        // In the INSERT example the second marker has valuesIndex 1, which is pwd, so it is
        // secret.
        if (inValues && valuesIndex < insertColumns.size())
            secret = namesPassword(insertColumns[valuesIndex]);
        // Backwards over the comparison to the name it compares with.
        size_t k = i;
        while (k > 0 && isComparison(t[k - 1])) --k;
        // "pwd <> ?" steps back over '>' and '<' to reach pwd.
        if (k < i && k > 0 && t[k - 1].kind == Token::Name) secret |= namesPassword(t[k - 1].text);
        size_t j = i + 1;
        while (j < t.size() && isComparison(t[j])) ++j;
        // "? = cPassword" steps forward over '=' to reach cPassword.
        if (j > i + 1 && j < t.size() && t[j].kind == Token::Name)
            secret |= namesPassword(t[j].text);
        out.push_back(secret);
    }
    return out;
}

}  // namespace

// For "UPDATE U SET pwd = ? WHERE id = ?" with the values ("x", 5), the result is "UPDATE U SET
// pwd = '****' WHERE id = 5".
QString statementWithValues(const QString& sql, const std::vector<QVariant>& values) {
    const std::vector<Token> t = tokens(sql);
    const std::vector<bool> secret = passwordMarkers(t);
    QString out;
    // Allows about 8 characters per value on top of the statement text.
    out.reserve(sql.size() + static_cast<qsizetype>(values.size()) * 8);
    qsizetype at = 0;
    size_t marker = 0;
    for (const Token& tok : t) {
        if (tok.kind != Token::Marker) continue;
        // Only the statement text between markers passes through maskPasswords() here; a value is
        // masked only by literal()'s text fallback.
        out += maskPasswords(sql.mid(at, tok.begin - at));
        if (marker < values.size())
            out += secret[marker] ? QStringLiteral("'****'") : literal(values[marker]);
        else
            out += QLatin1Char('?');
        ++marker;
        at = tok.end;
    }
    // The tail after the last marker, or the whole text when there are no markers.
    out += maskPasswords(sql.mid(at));
    return out;
}

}  // namespace db
