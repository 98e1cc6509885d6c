#pragma once
// ADO / ODBC connection strings: "key=value;key=value", keys without regard to case or
// surrounding blanks, values optionally quoted ("..." or '...', the quote doubled inside)
// or, ODBC style, in braces ({...}, "}}" for a brace). Shared by every engine.

#include <QList>
#include <QPair>
#include <QString>

namespace db {

class ConnectionString {
public:
    ConnectionString() = default;
    explicit ConnectionString(const QString& text);  // never fails; broken parts are skipped

    bool has(const QString& key) const;
    QString value(const QString& key) const;  // "" when absent; the last one wins
    // The value of the first key present, e.g. value({"User ID", "UID"}).
    QString value(std::initializer_list<QString> keys) const;
    // The pairs in their order, keys as written (trimmed).
    const QList<QPair<QString, QString>>& items() const { return items_; }
    bool isEmpty() const { return items_.isEmpty(); }

    QString provider() const { return value(QStringLiteral("Provider")); }
    // The text the string was made from.
    const QString& text() const { return text_; }
    // The text with password values masked; for error texts and logs.
    QString masked() const;

    // A value written so that parsing gives it back (quoted when needed).
    static QString quoteValue(const QString& value);

private:
    QString text_;
    QList<QPair<QString, QString>> items_;
};

// Replaces the values of Password= and PWD= (any case) in `text` with "****", wherever they
// occur, so that an error text quoting a connection string keeps no password. The values are
// read as ConnectionString reads them, from every such key in the text (a connection string
// may start anywhere in a message); where a value cannot be read cleanly more is hidden: a
// quote that never closes hides the rest of the text.
QString maskPasswords(const QString& text);

}  // namespace db
