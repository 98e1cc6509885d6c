/*
 * Turns statement text into tokens in one pass with a single index. Each step either skips a blank
 * or a comment, or emits one token chosen by the leading character. The order of checks is:
 * comments, text literals (with an optional N), quoted names, hex bytes, numbers, variables,
 * names, "?" markers, then operators. Malformed input is reported through syntaxError. After the
 * End token is appended, each String, Number and Binary token receives its position among the
 * literals.
 */
#include "platform/db/sqlite/tsql/tokenizer.h"

#include <QSet>

#include "platform/db/sqlite/tsql/errors.h"

namespace db::tsql::detail {

namespace {
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    // Accepts ASCII hex digits only.
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
// Words that end a name position (a following word is no alias, a column is no keyword).
bool isReservedWord(const QString& word) {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),    QStringLiteral("FROM"),    QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),     QStringLiteral("ORDER"),   QStringLiteral("HAVING"),
        QStringLiteral("UNION"),     QStringLiteral("JOIN"),    QStringLiteral("INNER"),
        QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),   QStringLiteral("FULL"),
        QStringLiteral("OUTER"),     QStringLiteral("CROSS"),   QStringLiteral("ON"),
        QStringLiteral("AND"),       QStringLiteral("OR"),      QStringLiteral("NOT"),
        QStringLiteral("AS"),        QStringLiteral("SET"),     QStringLiteral("VALUES"),
        QStringLiteral("INTO"),      QStringLiteral("WITH"),    QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("OPTION"),  QStringLiteral("FOR"),
        QStringLiteral("WHEN"),      QStringLiteral("THEN"),    QStringLiteral("ELSE"),
        QStringLiteral("END"),       QStringLiteral("IS"),      QStringLiteral("IN"),
        QStringLiteral("LIKE"),      QStringLiteral("BETWEEN"), QStringLiteral("BY"),
        QStringLiteral("ASC"),       QStringLiteral("DESC"),    QStringLiteral("CASE"),
        QStringLiteral("NULL"),      QStringLiteral("COLLATE"), QStringLiteral("ESCAPE"),
        QStringLiteral("APPLY"),     QStringLiteral("PIVOT"),   QStringLiteral("TOP"),
        QStringLiteral("DISTINCT"),  QStringLiteral("EXISTS"),  QStringLiteral("DEFAULT")};
    // Cheap rejections come before the set lookup. Every word in the set is 2 to 9 letters long
    // (ON to INTERSECT) and pure ASCII.
    if (word.size() < 2 || word.size() > 9) return false;
    for (QChar c : word)
        if (c.unicode() >= 0x80) return false;
    return words.contains(word.toUpper());
}
}  // namespace

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int params = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isIdentStart = [](QChar c) {
        // Any non-ASCII unit can start or continue a name, so kana and kanji names are read as
        // Ident.
        return c.isLetter() || c == u'_' || c == u'#' || c.unicode() >= 0x80;
    };
    auto isIdentPart = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c.unicode() >= 0x80;
    };
    while (i < n) {
        const QChar c = s[i];
        // The ideographic space U+3000 is skipped like any other blank.
        if (c.isSpace() || c.unicode() == 0x3000) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 0;  // T-SQL block comments nest
            do {
                if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && s[i] == u'*' && s[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else if (i >= n)
                    syntaxError(QStringLiteral("コメントが閉じていません"));
                else
                    ++i;
            } while (depth > 0);
            continue;
        }
        bool national = false;
        // N marks a literal only when a quote follows at once. Otherwise, as in "Name", it falls
        // through to the name rule. Advancing i makes the next check see the quote.
        if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            national = true;
            ++i;
        }
        if (s[i] == u'\'') {
            QString v;
            ++i;
            for (;;) {
                if (i >= n) syntaxError(QStringLiteral("文字列が閉じていません"));
                // A doubled quote stands for one quote, so 'it''s' yields it's.
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        v += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            Token tk{TokenType::String, v};
            tk.national = national;
            out.push_back(std::move(tk));
            continue;
        }
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            QString v;
            ++i;
            for (;;) {
                if (i >= n) syntaxError(QStringLiteral("名前が閉じていません"));
                // The closing character is escaped by doubling it, so [a]]b] yields a]b and "a""b"
                // yields a"b.
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        v += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            out.push_back({TokenType::Quoted, v});
            continue;
        }
        // An odd number of hex digits gets a leading zero so the digits pair into bytes: 0xABC
        // becomes "0ABC". "0x" with no digits yields an empty text.
        if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
            qsizetype j = i + 2;
            while (j < n && isHexDigit(s[j])) ++j;
            QString hex = s.mid(i + 2, j - i - 2);
            if (hex.size() % 2) hex.prepend(u'0');
            out.push_back({TokenType::Binary, hex});
            i = j;
            continue;
        }
        // A number starts with an ASCII digit, or with '.' followed by a digit, as in ".5".
        if ((c.isDigit() && c.unicode() < 0x80) || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && s[j].isDigit() && s[j].unicode() < 0x80) ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            // The exponent is taken only when a digit follows 'e' or its sign. So "1e+5" is one
            // token, while in "1e" the number ends before the e.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit()) ++j;
                }
            }
            out.push_back({TokenType::Number, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c == u'@') {
            // Further '@' units are included, so "@@ROWCOUNT" is one Variable token.
            qsizetype j = i + 1;
            while (j < n && (s[j] == u'@' || isIdentPart(s[j]))) ++j;
            out.push_back({TokenType::Variable, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(s[j])) ++j;
            Token tk{TokenType::Ident, s.mid(i, j - i)};
            // The name keeps its spelling as written; only the flag records whether it is
            // reserved.
            tk.reserved = isReservedWord(tk.text);
            out.push_back(std::move(tk));
            i = j;
            continue;
        }
        if (c == u'?') {
            // The counter numbers the markers from 1 in order of appearance, so the third "?" gets
            // 3.
            out.push_back({TokenType::Param, QStringLiteral("?"), ++params});
            ++i;
            continue;
        }
        static const QString two[] = {QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!<"), QStringLiteral("!>")};
        bool matched = false;
        // Two-unit operators are tried before single units, so "<=" is not split into "<" and "=".
        for (const QString& op : two) {
            if (QStringView(s).mid(i, 2) == op) {
                out.push_back({TokenType::Op, op});
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (QStringLiteral("=<>+-*/%(),.;~&|^").contains(c)) {
            out.push_back({TokenType::Op, QString(c)});
            ++i;
            continue;
        }
        syntaxError(QStringLiteral("不明な文字 '%1'").arg(c));
    }
    // An End token always closes the list.
    out.push_back({TokenType::End, QString()});
    int literals = 0;
    // Only String, Number and Binary tokens are numbered. For example, "a='x' AND b=0x1F AND c=5"
    // numbers them 0, 1 and 2, and End is not counted.
    for (Token& t : out)
        if (t.type == TokenType::String || t.type == TokenType::Number ||
            t.type == TokenType::Binary)
            t.literal = literals++;
    return out;
}

}  // namespace db::tsql::detail
