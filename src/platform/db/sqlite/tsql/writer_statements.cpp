// INSERT, UPDATE and DELETE, with the server's UPDATE … FROM and DELETE … FROM.

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/db/sqlite/tsql/resolver.h"
#include "platform/db/sqlite/tsql/writer.h"

namespace db::tsql::detail {

QString Writer::statement(const Statement& st) {
    switch (st.kind) {
        case Statement::Query:
            // Only a query records its result column types, in resultTypes.
            return select(*st.select, nullptr, nullptr, nullptr, &resultTypes);
        case Statement::Insert:
            return insert(st.insert);
        case Statement::Update:
            return update(st.update);
        case Statement::Delete:
            return remove(st.remove);
    }
    return QString();
}

// With a column list, each named column is resolved to its declared spelling and its Target. An
// unknown name is kept as written, with an empty Target. Without a list, all of the table's
// columns are used in declared order.
QString Writer::insert(const InsertStatement& s) {
    const Source target = names.tableSource(s.table, QString());
    const QString tableText = names.tableName(s.table).text;
    QStringList columns;
    std::vector<Target> kinds;
    if (!s.columns.isEmpty()) {
        for (const QString& n : s.columns) {
            const int i = names.find(target, nameKey(n));
            columns << (i >= 0 ? target.columns->names()[i] : n);
            kinds.push_back(i >= 0 ? names.targetAt(target, i) : Target{});
        }
    } else {
        columns = target.columns->names();
        for (int i = 0; i < columns.size(); ++i) kinds.push_back(names.targetAt(target, i));
    }
    QString sql = QStringLiteral("INSERT INTO ") + tableText;
    // A table with no known columns gets no column list at all.
    if (!columns.isEmpty()) {
        QStringList q;
        for (const QString& n : columns) q << quoteId(n);
        sql += QStringLiteral(" (") + q.join(QStringLiteral(", ")) + u')';
    }
    // INSERT … SELECT passes the targets on, so each select item is converted as its column takes
    // it.
    if (s.select) return sql + u' ' + select(*s.select, nullptr, nullptr, &kinds);
    QStringList rows;
    for (const auto& row : s.rows) {
        QStringList values;
        for (size_t i = 0; i < row.size(); ++i) {
            Scope none;
            // VALUES expressions are written in an empty scope, so they cannot name columns.
            // Values beyond the known targets stay unconverted.
            Value v = expr(row[i], none);
            if (i < kinds.size()) v = assign(v, kinds[i]);
            values << v.sql;
        }
        rows << u'(' + values.join(QStringLiteral(", ")) + u')';
    }
    return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
}

namespace {
// The target column of a SET, in its declared spelling, and its kind and range.
QString targetColumn(Resolver& names, const Source& s, const Assignment& a, Target& k) {
    // Only the last part of a possibly qualified SET target is used, trimmed.
    const QString n = a.target.last().trimmed();
    const int i = names.find(s, nameKey(n));
    k = i >= 0 ? names.targetAt(s, i) : Target{};
    return i >= 0 ? s.columns->names()[i] : n;
}

// The source of FROM that a statement's target names: its alias, else its table.
const Source* targetSource(const Scope& scope, const QString& written) {
    // A source whose key matches is preferred over a table-name match. A table name is compared by
    // its last dotted part, and the first matching source wins.
    const QString key = nameKey(written.trimmed());
    for (const Source& s : scope.sources)
        if (s.key == key) return &s;
    for (const Source& s : scope.sources)
        if (!s.table.isEmpty() && nameKey(s.table.section(u'.', -1)) == key) return &s;
    return nullptr;
}
}  // namespace

QString Writer::update(const UpdateStatement& s) {
    if (s.from.empty()) {
        Scope scope;
        // A plain UPDATE has a single source: the target table without an alias.
        scope.sources.push_back(names.tableSource(s.target, QString()));
        const Source& src = scope.sources.back();
        QStringList assigns;
        for (const Assignment& a : s.sets) {
            Target k;
            const QString col = targetColumn(names, src, a, k);
            assigns << quoteId(col) + QStringLiteral(" = ") + assign(expr(a.value, scope), k).sql;
        }
        QString sql = QStringLiteral("UPDATE ") + names.tableName(s.target).text +
                      QStringLiteral(" SET ") + assigns.join(QStringLiteral(", "));
        if (s.where) sql += QStringLiteral(" WHERE ") + expr(s.where, scope).sql;
        return sql;
    }

    // UPDATE … FROM: the rows to change are those of the target's occurrence in FROM that
    // the joins and WHERE keep; each new value is computed in that row's context.
    Scope scope;
    // FROM and WHERE are written before the SET values so that every source is registered.
    const QString fromSql = fromClause(s.from, scope);
    const QString whereSql = s.where ? expr(s.where, scope).sql : QString();
    const Source* tsrc = targetSource(scope, s.target.last());
    // A derived table in FROM has an empty table name and cannot be the target.
    if (!tsrc || tsrc->table.isEmpty())
        unsupported(QStringLiteral("UPDATE … FROM で FROM に更新対象のテーブルがない形"));
    // The copy keeps the target's data apart from anything later writing does to scope.sources.
    const Source tcopy = *tsrc;
    // Which sources the SET values read decides whether they need the join.
    for (Source& src : scope.sources) src.used = false;
    std::vector<std::pair<QString, Value>> values;
    for (const Assignment& a : s.sets) {
        Target k;
        const QString col = targetColumn(names, tcopy, a, k);
        values.emplace_back(col, assign(expr(a.value, scope), k));
    }
    bool otherUsed = false;
    // The target itself does not count as another source.
    for (const Source& src : scope.sources) otherUsed |= src.used && src.key != tcopy.key;
    const QString q = quoteId(tcopy.qualifier);
    const QString cond = whereSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + whereSql;
    // The rows are restricted by rowid to those that the full FROM and WHERE keep. When another
    // source is read, the outer table is aliased "tsql_target" so it does not clash with the
    // target's alias inside the subquery.
    const QString keep =
        QStringLiteral(" WHERE %1.rowid IN (SELECT %2.rowid FROM %3%4)")
            .arg(otherUsed ? QStringLiteral("\"tsql_target\"") : q, q, fromSql, cond);
    QStringList assigns;
    for (auto& [col, v] : values) {
        if (otherUsed) {
            // Each value becomes a subquery on the same FROM and WHERE, correlated to the row
            // being updated by rowid. When the join yields several rows for one target row, LIMIT
            // 1 takes the first one found.
            assigns << quoteId(col) + QStringLiteral(
                                          " = (SELECT %1 FROM %2 WHERE %3%4.rowid = "
                                          "\"tsql_target\".rowid LIMIT 1)")
                                          .arg(v.sql, fromSql,
                                               whereSql.isEmpty()
                                                   ? QString()
                                                   : u'(' + whereSql + QStringLiteral(") AND "),
                                               q);
        } else {
            assigns << quoteId(col) + QStringLiteral(" = ") + v.sql;
        }
    }
    const QString tableText = tcopy.text;
    return QStringLiteral("UPDATE %1 AS %2 SET %3%4")
        .arg(tableText, otherUsed ? QStringLiteral("\"tsql_target\"") : q,
             assigns.join(QStringLiteral(", ")), keep);
}

// A plain DELETE keeps its optional alias. DELETE … FROM deletes by rowid the target rows that the
// FROM and WHERE keep.
QString Writer::remove(const DeleteStatement& s) {
    if (s.from.empty()) {
        Scope scope;
        scope.sources.push_back(names.tableSource(s.target, s.alias));
        QString sql = QStringLiteral("DELETE FROM ") + names.tableName(s.target).text +
                      (s.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + quoteId(s.alias));
        if (s.where) sql += QStringLiteral(" WHERE ") + expr(s.where, scope).sql;
        return sql;
    }
    Scope scope;
    const QString fromSql = fromClause(s.from, scope);
    const QString whereSql =
        s.where ? QStringLiteral(" WHERE ") + expr(s.where, scope).sql : QString();
    const Source* tsrc = targetSource(scope, s.target.last());
    if (!tsrc || tsrc->table.isEmpty())
        unsupported(QStringLiteral("DELETE … FROM で FROM に削除対象のテーブルがない形"));
    return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT %2.rowid FROM %3%4)")
        .arg(tsrc->text, quoteId(tsrc->qualifier), fromSql, whereSql);
}

}  // namespace db::tsql::detail
