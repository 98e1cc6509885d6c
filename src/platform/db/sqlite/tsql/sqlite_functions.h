#pragma once
// The SQLite side of the T-SQL layer: implementations of the functions that translated
// statements call, each giving the server's answer for the values the system stores
// (dates as 'yyyy/MM/dd[ hh:mm:ss]' text, numbers as integers or reals). The function
// table (function_table.cpp) names each under its SQLite name.

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace db::tsql::detail::sqlfn {

#define TSQL_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
// operators and conversions the writer inserts
TSQL_FN(plus);         // tsql_plus(a, b): "+" decided on the values
TSQL_FN(num);          // tsql_num(x): text to a number, or the server's error
TSQL_FN(asInt);        // tsql_as_int(x): text to int where it meets an int, or the error
TSQL_FN(int32);        // tsql_int32(x): int arithmetic's overflow check
TSQL_FN(divide);       // tsql_div(a, b): "/" with the divide-by-zero error
TSQL_FN(modulo);       // tsql_mod(a, b): "%" with the divide-by-zero error
TSQL_FN(castInt);      // tsql_int(x, type[, try]): CAST/CONVERT to an integer type
TSQL_FN(fitInt);       // tsql_fit(x, type): a value written into a whole-number column
TSQL_FN(castNumeric);  // tsql_numeric(x, precision, scale[, try])
TSQL_FN(tryNum);       // tsql_try_num(x): TRY_CONVERT to float
TSQL_FN(tryDate);      // tsql_try_date(x, kind)
TSQL_FN(convertText);  // tsql_convert(x, style, length, kind)
TSQL_FN(toDate);       // tsql_date(x)
TSQL_FN(toDateTime);   // tsql_datetime(x)
TSQL_FN(like);         // tsql_like(value, pattern[, escape])
TSQL_FN(lastIdentity);
// functions of the language
TSQL_FN(getDate);
TSQL_FN(dateAdd);   // tsql_dateadd(part, n, d, kind)
TSQL_FN(dateDiff);  // tsql_datediff(part, a, b)
TSQL_FN(datePart);  // tsql_datepart(part, d)
TSQL_FN(dateName);  // tsql_datename(part, d)
TSQL_FN(endOfMonth);
TSQL_FN(isDate);
TSQL_FN(len);
TSQL_FN(left);
TSQL_FN(right);
TSQL_FN(substring);
TSQL_FN(replace);
TSQL_FN(charIndex);
TSQL_FN(patIndex);
TSQL_FN(upper);
TSQL_FN(lower);
TSQL_FN(concat);
TSQL_FN(space);
TSQL_FN(replicate);
TSQL_FN(stuff);
TSQL_FN(dataLength);  // tsql_datalength(x, bytes per character of text)
TSQL_FN(charOf);
TSQL_FN(asciiOf);
TSQL_FN(isNumeric);
TSQL_FN(floor);
TSQL_FN(ceiling);
TSQL_FN(power);
TSQL_FN(sign);
TSQL_FN(str);
#undef TSQL_FN

// The "TSQL_CI" collation.
int collateCi(void*, int na, const void* a, int nb, const void* b);

}  // namespace db::tsql::detail::sqlfn
