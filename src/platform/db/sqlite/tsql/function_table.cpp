/*
 * Holds the one table that links each T-SQL function name to the SQLite function its translation
 * calls, the result kind, the implementation, whether it is deterministic and the writer hook, and
 * installs the table's implementations on a connection. findFunction builds a name index on its
 * first call from the rows that have a T-SQL name, so helper rows are reachable only through
 * functionTable(). registerFunctions walks the same array and registers every row that has an
 * implementation behind one shared entry point, checkedCall. SQLite hands that row back to
 * checkedCall as user data, and checkedCall refuses calls with fewer arguments than the row's
 * minArgs before it runs the implementation.
 */
#include "platform/db/sqlite/tsql/function_table.h"

#include <sqlite3.h>

#include <QHash>

#include "platform/db/sqlite/tsql/sqlite_functions.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/db/sqlite/tsql/writer_functions.h"

namespace db::tsql {
namespace detail {

namespace {

using K = Kind;
namespace f = sqlfn;
namespace w = write;

// clang-format off
const FunctionSpec kFunctions[] = {
    // T-SQL name        args    SQLite function      result        implementation     det.   writer
    {"GETDATE",          0, 0,  "tsql_getdate",      K::DateTime,  f::getDate,        false, nullptr},
    {"SYSDATETIME",      0, 0,  "tsql_getdate",      K::DateTime,  f::getDate,        false, nullptr},
    {"SCOPE_IDENTITY",   0, 0,  "tsql_identity",     K::Int,       f::lastIdentity,   false, nullptr},
    {"ISNULL",           2, 2,  "coalesce",          K::Unknown,   nullptr,           true,  w::isNull},
    {"COALESCE",         2, -1, "coalesce",          K::Unknown,   nullptr,           true,  w::coalesce},
    {"NULLIF",           2, 2,  nullptr,             K::Unknown,   nullptr,           true,  w::nullIf},
    {"IIF",              3, 3,  nullptr,             K::Unknown,   nullptr,           true,  w::iif},
    {"LEN",              1, 1,  "tsql_len",          K::Int,       f::len,            true,  nullptr},
    {"DATALENGTH",       1, 1,  "tsql_datalength",   K::Int,       f::dataLength,     true,  w::dataLength},
    {"LEFT",             2, 2,  "tsql_left",         K::Text,      f::left,           true,  nullptr},
    {"RIGHT",            2, 2,  "tsql_right",        K::Text,      f::right,          true,  nullptr},
    {"SUBSTRING",        3, 3,  "tsql_substring",    K::Text,      f::substring,      true,  nullptr},
    {"REPLACE",          3, 3,  "tsql_replace",      K::Text,      f::replace,        true,  nullptr},
    {"STUFF",            4, 4,  "tsql_stuff",        K::Text,      f::stuff,          true,  nullptr},
    {"CHARINDEX",        2, 3,  "tsql_charindex",    K::Int,       f::charIndex,      true,  nullptr},
    {"PATINDEX",         2, 2,  "tsql_patindex",     K::Int,       f::patIndex,       true,  nullptr},
    {"UPPER",            1, 1,  "tsql_upper",        K::Text,      f::upper,          true,  nullptr},
    {"LOWER",            1, 1,  "tsql_lower",        K::Text,      f::lower,          true,  nullptr},
    {"LTRIM",            1, 1,  "ltrim",             K::Text,      nullptr,           true,  w::trim},
    {"RTRIM",            1, 1,  "rtrim",             K::Text,      nullptr,           true,  w::trim},
    {"CONCAT",           2, -1, "tsql_concat",       K::Text,      f::concat,         true,  w::concat},
    {"SPACE",            1, 1,  "tsql_space",        K::Text,      f::space,          true,  nullptr},
    {"REPLICATE",        2, 2,  "tsql_replicate",    K::Text,      f::replicate,      true,  nullptr},
    {"CHAR",             1, 1,  "tsql_char",         K::Text,      f::charOf,         true,  nullptr},
    {"ASCII",            1, 1,  "tsql_ascii",        K::Int,       f::asciiOf,        true,  nullptr},
    {"STR",              1, 3,  "tsql_str",          K::Text,      f::str,            true,  nullptr},
    {"ISNUMERIC",        1, 1,  "tsql_isnumeric",    K::Int,       f::isNumeric,      true,  nullptr},
    {"ABS",              1, 1,  "abs",               K::Null,      nullptr,           true,  nullptr},
    {"FLOOR",            1, 1,  "tsql_floor",        K::Null,      f::floor,          true,  nullptr},
    {"CEILING",          1, 1,  "tsql_ceiling",      K::Null,      f::ceiling,        true,  nullptr},
    {"SIGN",             1, 1,  "tsql_sign",         K::Null,      f::sign,           true,  nullptr},
    {"POWER",            2, 2,  "tsql_power",        K::Null,      f::power,          true,  nullptr},
    {"ROUND",            2, 3,  "round",             K::Num,       nullptr,           true,  w::round},
    {"YEAR",             1, 1,  "tsql_datepart",     K::Int,       f::datePart,       true,  w::dateOfPart},
    {"MONTH",            1, 1,  "tsql_datepart",     K::Int,       f::datePart,       true,  w::dateOfPart},
    {"DAY",              1, 1,  "tsql_datepart",     K::Int,       f::datePart,       true,  w::dateOfPart},
    {"DATEPART",         2, 2,  "tsql_datepart",     K::Int,       f::datePart,       true,  w::datePart},
    {"DATENAME",         2, 2,  "tsql_datename",     K::Text,      f::dateName,       true,  w::dateName},
    {"DATEADD",          3, 3,  "tsql_dateadd",      K::DateTime,  f::dateAdd,        true,  w::dateAdd},
    {"DATEDIFF",         3, 3,  "tsql_datediff",     K::Int,       f::dateDiff,       true,  w::dateDiff},
    {"EOMONTH",          1, 2,  "tsql_eomonth",      K::Date,      f::endOfMonth,     true,  nullptr},
    {"ISDATE",           1, 1,  "tsql_isdate",       K::Int,       f::isDate,         true,  nullptr},
    {"COUNT",            1, 1,  "count",             K::Int,       nullptr,           true,  w::count},
    {"MAX",              1, 1,  "max",               K::Unknown,   nullptr,           true,  w::aggregate},
    {"MIN",              1, 1,  "min",               K::Unknown,   nullptr,           true,  w::aggregate},
    {"SUM",              1, 1,  "sum",               K::Num,       nullptr,           true,  w::aggregate},
    {"AVG",              1, 1,  "avg",               K::Num,       nullptr,           true,  w::aggregate},
    // Helpers the writer calls by itself (args: the least the implementation reads).
    {nullptr,            2, 0,  "tsql_plus",         K::Unknown,   f::plus,           true,  nullptr},
    {nullptr,            1, 0,  "tsql_num",          K::Num,       f::num,            true,  nullptr},
    {nullptr,            1, 0,  "tsql_try_num",      K::Num,       f::tryNum,         true,  nullptr},
    {nullptr,            1, 0,  "tsql_as_int",       K::Int,       f::asInt,          true,  nullptr},
    {nullptr,            1, 0,  "tsql_int32",        K::Int,       f::int32,          true,  nullptr},
    {nullptr,            2, 0,  "tsql_div",          K::Num,       f::divide,         true,  nullptr},
    {nullptr,            2, 0,  "tsql_mod",          K::Num,       f::modulo,         true,  nullptr},
    {nullptr,            2, 0,  "tsql_int",          K::Int,       f::castInt,        true,  nullptr},
    {nullptr,            2, 0,  "tsql_fit",          K::Int,       f::fitInt,         true,  nullptr},
    {nullptr,            3, 0,  "tsql_numeric",      K::Num,       f::castNumeric,    true,  nullptr},
    {nullptr,            4, 0,  "tsql_convert",      K::Text,      f::convertText,    true,  nullptr},
    {nullptr,            1, 0,  "tsql_date",         K::Date,      f::toDate,         true,  nullptr},
    {nullptr,            1, 0,  "tsql_datetime",     K::DateTime,  f::toDateTime,     true,  nullptr},
    {nullptr,            2, 0,  "tsql_try_date",     K::DateTime,  f::tryDate,        true,  nullptr},
    {nullptr,            2, 0,  "tsql_like",         K::Int,       f::like,           true,  nullptr},
    {nullptr,            0, 0,  "tsql_identity",     K::Int,       f::lastIdentity,   false, nullptr},
};
// clang-format on

}  // namespace

// Exposes the whole array, helper rows included, as a view over static storage. The row pointers
// it yields stay valid for the whole program, and findFunction's index and the user data given to
// SQLite rely on that.
std::span<const FunctionSpec> functionTable() { return kFunctions; }

const FunctionSpec* findFunction(const QString& upperName) {
    // Built once, on the first call, as a function-local static, so the language makes its
    // construction thread-safe. The keys are the upper-case T-SQL names exactly as written in the
    // table, so a lookup of "getdate" finds nothing.
    static const QHash<QString, const FunctionSpec*> byName = [] {
        QHash<QString, const FunctionSpec*> h;
        for (const FunctionSpec& f : kFunctions)
            if (f.tsql) h.insert(QLatin1String(f.tsql), &f);
        return h;
    }();
    // Any name that is not in the table gives nullptr.
    return byName.value(upperName, nullptr);
}

}  // namespace detail

namespace {

// Every implementation reads its first arguments without counting them; a call with fewer
// than the function takes (a statement naming a helper itself) is refused here instead.
void checkedCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The row registered as user data in registerFunctions. It lives in the static table, so it
    // outlives every connection it is registered on.
    const auto* f = static_cast<const detail::FunctionSpec*>(sqlite3_user_data(ctx));
    // For a T-SQL row, minArgs is the T-SQL argument count, for example 2 for CHARINDEX. For a
    // helper row it is the least count the implementation reads: tsql_div has 2, so a call to
    // tsql_div(1) stops here instead of reading argv[1].
    if (argc < f->minArgs) {
        // The message names the SQLite function, because that is the name the statement actually
        // called.
        const QByteArray text = QByteArray("wrong number of arguments to function ") + f->sqlite;
        // A length of -1 makes SQLite read the message up to its terminating zero, which
        // QByteArray's constData supplies.
        sqlite3_result_error(ctx, text.constData(), -1);
        return;
    }
    // Only rows with an implementation are ever registered, so impl is non-null here.
    f->impl(ctx, argc, argv);
}

}  // namespace

// Rows that share a SQLite name register it again: tsql_datepart comes from YEAR, MONTH, DAY and
// DATEPART. SQLite replaces a function with the same name, argument count and encoding, so the
// last such row becomes the user data. For tsql_datepart that is DATEPART's row, with minArgs 2.
void registerFunctions(sqlite3* db) {
    // Any number of arguments: the writer decides how each is called.
    for (const detail::FunctionSpec& f : detail::functionTable()) {
        // A null impl means the SQLite name is one of SQLite's own functions (coalesce, abs,
        // count, …) or the writer renders the call itself, as with NULLIF. Either way there is
        // nothing to install.
        if (!f.impl) continue;
        // An argument count of -1 lets SQLite accept any count, so checkedCall enforces only the
        // lower bound and nothing here checks maxArgs. Deterministic rows may be factored out by
        // SQLite, while GETDATE and the identity rows run again on each evaluation. The const_cast
        // only satisfies the void* parameter: checkedCall reads the row and never writes it. No
        // destructor is given, because the table is static.
        sqlite3_create_function_v2(
            db, f.sqlite, -1, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
            const_cast<detail::FunctionSpec*>(&f), checkedCall, nullptr, nullptr, nullptr);
    }
    // Registers the TSQL_CI collation with sqlfn::collateCi. It needs no user data and no
    // destructor.
    sqlite3_create_collation_v2(db, "TSQL_CI", SQLITE_UTF8, nullptr, detail::sqlfn::collateCi,
                                nullptr);
}

}  // namespace db::tsql
