#pragma once
// The writer's translations of the functions that are more than "sqlite(arguments…)";
// the function table points at them.

#include "platform/db/sqlite/tsql/writer.h"

namespace db::tsql::detail::write {

Value isNull(Writer& w, const Expr& e, Scope& scope);
Value coalesce(Writer& w, const Expr& e, Scope& scope);
Value nullIf(Writer& w, const Expr& e, Scope& scope);
Value iif(Writer& w, const Expr& e, Scope& scope);
Value trim(Writer& w, const Expr& e, Scope& scope);
Value round(Writer& w, const Expr& e, Scope& scope);
Value dateOfPart(Writer& w, const Expr& e, Scope& scope);  // YEAR, MONTH, DAY
Value datePart(Writer& w, const Expr& e, Scope& scope);
Value dateName(Writer& w, const Expr& e, Scope& scope);
Value dateAdd(Writer& w, const Expr& e, Scope& scope);
Value dateDiff(Writer& w, const Expr& e, Scope& scope);
Value concat(Writer& w, const Expr& e, Scope& scope);
Value dataLength(Writer& w, const Expr& e, Scope& scope);
Value count(Writer& w, const Expr& e, Scope& scope);
Value aggregate(Writer& w, const Expr& e, Scope& scope);  // MAX, MIN, SUM, AVG

}  // namespace db::tsql::detail::write
