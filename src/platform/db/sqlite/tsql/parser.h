#pragma once
// Third stage of the T-SQL layer: tokens to a syntax tree, by recursive descent with the
// server's operator precedence. Nesting deeper than kMaxNesting, and a SELECT joining more
// than kMaxJoinedTables tables, fail with an error that names the limit.

#include <vector>

#include "platform/db/sqlite/tsql/syntax_tree.h"
#include "platform/db/sqlite/tsql/tokenizer.h"

namespace db::tsql::detail {

// One statement (a trailing ";" allowed). Throws Failure naming what is not supported or
// where the syntax breaks.
Statement parse(std::vector<Token> tokens);

}  // namespace db::tsql::detail
