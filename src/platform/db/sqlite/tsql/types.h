#pragma once
// Fourth stage of the T-SQL layer, first half: the types the writer reasons with. A value's
// Kind decides how "+" reads, how a text literal meets a column, which comparisons need
// the collation, as the server's data type precedence decides them.

#include <QString>
#include <optional>

namespace db::tsql::detail {

enum class Kind { Unknown, Int, Num, Text, Date, DateTime, Bin, Null };

// Kind of a declared column type ("INT", "NVARCHAR(20)", "DATETIME", …).
Kind kindOfType(const QString& declared);

// The range the server keeps for a whole-number column: a value written outside it is the
// server's overflow error.
enum class IntRange { None, Int, SmallInt, TinyInt };
IntRange intRangeOfType(const QString& declared);
// The type's name as the server's messages write it ("int", "smallint", "tinyint").
const char* intRangeName(IntRange r);

// What an INSERT or UPDATE writes into: the column's kind and whole-number range.
struct Target {
    Kind kind = Kind::Unknown;
    IntRange range = IntRange::None;
};
inline bool numeric(Kind k) { return k == Kind::Int || k == Kind::Num; }
inline bool dateKind(Kind k) { return k == Kind::Date || k == Kind::DateTime; }
inline bool textish(Kind k) { return k == Kind::Text || k == Kind::Unknown; }

struct Expr;

// A written piece of SQLite text with what is known of its value.
struct Value {
    QString sql;
    Kind kind = Kind::Unknown;
    bool column = false;              // a bare column: carries its declared affinity
    const Expr* literal = nullptr;    // a text literal
    bool param = false;               // a "?" marker
    bool marker = false;              // a literal written as a marker (simple parameterisation)
    IntRange range = IntRange::None;  // a whole number's type where known (int, smallint…)
};

// Of two whole-number types, the one of higher precedence (int over smallint over tinyint);
// None when either is unknown.
IntRange widerRange(IntRange a, IntRange b);
// The declared type ("DATETIME", "DATE", "INT", "SMALLINT", "TINYINT") a result column of
// value `v` has on the server, as far as the layer knows it; empty where the value's own
// type is to decide.
QString resultType(const Value& v);

QString quoteId(const QString& s);    // "name"
QString quoteText(const QString& s);  // 'text', each NUL joined in as char(0)

// Integer text as the server converts it to int: blanks around, an optional sign, digits
// (an empty text is 0). nullopt when the server refuses it ('7.0', '2024x').
std::optional<qint64> intText(const QString& text);
// Number text as the server converts it to a numeric type (decimal point and exponent
// allowed); nullopt when refused. An empty text is refused too.
std::optional<double> numericText(const QString& text);

// The server's messages for failed conversions.
QString conversionFailed(const QString& value, const QString& type);
QString numericConversionFailed();

}  // namespace db::tsql::detail
