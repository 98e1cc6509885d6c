#include "platform/db/sql_quote.h"

namespace db {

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

}  // namespace db
