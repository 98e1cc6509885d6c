// translate(): the stages in order. tokenizer → parser → writer (which resolves names
// and kinds as it writes).

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/db/sqlite/tsql/parser.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/db/sqlite/tsql/writer.h"

namespace db::tsql {

SchemaInfo::~SchemaInfo() = default;

QStringList SchemaInfo::columnTypes(const QString& table) const {
    QStringList types;
    // A column with no declared type contributes an empty string, so the list stays aligned with
    // columns().
    for (const QString& c : columns(table)) types << columnType(table, c).value_or(QString());
    return types;
}

QString SchemaInfo::storedName(const QString& table) const {
    if (!hasTable(table)) return QString();
    const qsizetype dot = table.indexOf(u'.');
    // Only a dot after the first unit counts as a database prefix, so "Db.T" gives "T". The result
    // is NFKC-normalised.
    return (dot > 0 ? table.mid(dot + 1) : table).normalized(QString::NormalizationForm_KC);
}

Translation translate(const QString& tsql, const SchemaInfo& schema) {
    Translation t;
    // A Failure from tokenize, parse or the writer lands here. The sql is cleared so no partial
    // text is returned, and error carries the message.
    try {
        const detail::Statement st = detail::parse(detail::tokenize(tsql));
        detail::Writer w(schema);
        t.sql = w.statement(st);
        t.columnTypes = w.resultTypes;
    } catch (const detail::Failure& f) {
        t.sql.clear();
        t.error = f.message;
    }
    return t;
}

}  // namespace db::tsql
