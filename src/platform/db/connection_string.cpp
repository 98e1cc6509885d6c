#include "platform/db/connection_string.h"

#include <QRegularExpression>

namespace db {

namespace {

bool isSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

ConnectionString::ConnectionString(const QString& text) : text_(text) {
    const int n = text.size();
    int i = 0;
    while (i < n) {
        // key up to '='
        int eq = text.indexOf(QLatin1Char('='), i);
        int semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // a part without '=' is skipped
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && isSpace(text[i])) ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\'') ||
                      text[i] == QLatin1Char('{'))) {
            const QChar open = text[i];
            const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
            ++i;
            while (i < n) {
                if (text[i] == close) {
                    if (i + 1 < n && text[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // anything up to the next ';' after a closing quote is ignored
            const int next = text.indexOf(QLatin1Char(';'), i);
            i = next < 0 ? n : next + 1;
        } else {
            const int next = text.indexOf(QLatin1Char(';'), i);
            const int end = next < 0 ? n : next;
            value = text.mid(i, end - i).trimmed();
            i = end + 1;
        }
        if (!key.isEmpty()) items_.append({key, value});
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
    // key, '=', then a quoted/braced value or everything up to ';'
    static const QRegularExpression re(
        QStringLiteral(
            R"((\b(?:Password|PWD)\s*=\s*)("(?:[^"]|"")*"|'(?:[^']|'')*'|\{(?:[^}]|\}\})*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1****"));
    return out;
}

}  // namespace db
