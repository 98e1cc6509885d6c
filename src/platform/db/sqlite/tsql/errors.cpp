/*
 * Throws the Failure that carries each translation error: two functions add a fixed Japanese
 * prefix, and serverError passes its text unchanged.
 */
#include "platform/db/sqlite/tsql/errors.h"

namespace db::tsql::detail {

void unsupported(const QString& what) {
    throw Failure(QStringLiteral("T-SQL の構文に対応していません: ") + what);
}

void syntaxError(const QString& what) {
    throw Failure(QStringLiteral("T-SQL の構文エラー: ") + what);
}

void serverError(const QString& text) { throw Failure(text); }

}  // namespace db::tsql::detail
