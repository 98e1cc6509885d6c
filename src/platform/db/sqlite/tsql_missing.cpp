// Used only while the T-SQL layer is not part of the build: without it the embedded engine
// must not guess at statements, so every statement fails with a clear error.
#ifdef PK_TSQL_MISSING
#include "platform/db/sqlite/tsql/tsql.h"

namespace db::tsql {

SchemaInfo::~SchemaInfo() = default;

Translation translate(const QString& tsql, const SchemaInfo&) {
    // A development switch for this engine's own tests: statements already in SQLite's
    // dialect run unchanged when the environment asks for it.
    if (qEnvironmentVariableIsSet("PK_TSQL_PASSTHROUGH")) return {tsql, QString()};
    return {QString(), QStringLiteral("T-SQL の変換が組み込まれていません。")};
}

void registerFunctions(sqlite3*) {}

void setClock(std::function<QDateTime()>) {}

}  // namespace db::tsql
#endif
