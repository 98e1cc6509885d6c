#pragma once
// One declaration per table: its columns, each with its kind, default, property name, read
// conversion and write role. The record type, the loader of a row into it and the
// statements that write it all follow from that one list, so a column is named once.
//
// A table's list is a macro that calls its argument once per column, in table order:
//
//   #define CORP_COLUMNS(C)
//       C(Text, cAddress1, {})
//       C(Int32, iKinSiten, -1)
//       C(Text, cPcName, {}, cols::PcName)
//       C(DateText, tUpDateTime, {}, cols::Stamp)
//
// (each line but the last ending in a backslash).
//
// C(kind, name, default [, options]): `name` is the property (or member) and the column;
// `default` is what a new record holds; options are the `cols::Opt` flags or'ed together.
//
// A record class with properties (a private field and a setter/getter pair per column):
//
//   class cD_CORP {
//   public:
//       PK_RECORD_PROPERTIES(CORP_COLUMNS)
//       static const cols::RecordColumns<cD_CORP>& columns();
//   private:
//       PK_RECORD_FIELDS(CORP_COLUMNS)
//   };
//   PK_DEFINE_RECORD_COLUMNS(cD_CORP, "CORP", cols::BaseScoped, CORP_COLUMNS)   // in the .cpp
//
// A plain record (public members named as the columns) uses PK_PLAIN_MEMBER for its
// members and PK_DEFINE_PLAIN_COLUMNS for its list (typRiyousha.h).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/ado.h"
#include "platform/vb/currency.h"

namespace cols {

// What a column holds and what the record keeps of it.
enum class Kind : uint8_t {
    Text,       // QString
    FixedText,  // QString of exactly width(n) characters: cut, or padded with blanks
    Int16,      // int16_t
    Int32,      // int32_t
    Currency,   // vb::Currency
    DateTime,   // QDateTime; the invalid one is "no date"
    DateText,   // a date or date-time column held as text in the record
    Binary,     // QByteArray
};

enum Opt : uint32_t {
    None = 0,
    // Read conversions of text. Without one, a text is trimmed of blanks at both ends.
    RTrimOnly = 1u << 0,  // trailing blanks removed, leading blanks kept
    AsIs = 1u << 1,       // not trimmed at all
    // Write roles.
    BaseKey = 1u << 2,   // iKyotenCd / iKyotenEb: the current base is written, never updated
    PcName = 1u << 3,    // written as this computer's name
    Stamp = 1u << 4,     // written as the server's clock, GetDate()
    NoUpdate = 1u << 5,  // left out of an UPDATE's SET list
    // A property without a column: the record has it, no statement names it.
    NoColumn = 1u << 6,
    // A 16-bit column of a Strict16 list that reads a value out of range as 0 (iNullToInt).
    Lenient = 1u << 7,
};
// Width of a FixedText column (or a text column's known width), as an option.
constexpr uint32_t width(int n) { return static_cast<uint32_t>(n) << 16; }

// How a list's whole-number columns convert values that do not fit.
enum class Numbers : uint8_t {
    // A 16-bit column raises overflow (run-time error 6); a 32-bit one reads as 0 (nNullToLng).
    Strict16,
    // Every number that does not convert or fit, and every date that does not convert,
    // leaves the member at its initial value.
    Lenient,
};

// Whether the table's rows belong to a base (iKyotenCd, iKyotenEb).
enum Scope : uint8_t { BaseScoped, Unscoped };

struct Column {
    QString name;      // the column in the table
    QString property;  // the property or member of the record
    Kind kind = Kind::Text;
    uint32_t options = 0;

    int width() const { return static_cast<int>(options >> 16); }
    bool has(Opt o) const { return (options & o) != 0; }
    bool isText() const {
        return kind == Kind::Text || kind == Kind::FixedText || kind == Kind::DateText;
    }
};

// A read's choice of columns, by position in the list.
using Selection = std::vector<int>;

// A statement with its "?" parameters.
struct Statement {
    QString sql;
    db::Parameters parameters;
};

// The value of a field converted for a column: Null and, where the conversion is lenient,
// values that do not convert give the kind's empty value. Raises vb::RuntimeError where the
// conversion is strict (a 16-bit overflow).
QVariant readValue(const Column& c, const QVariant& raw, Numbers numbers);

// The part of a list that does not depend on the record type.
class ColumnList {
public:
    ColumnList(QString table, Scope scope, Numbers numbers, std::vector<Column> columns);

    const QString& table() const { return table_; }
    Scope scope() const { return scope_; }
    // Every declared column, properties without a column included, in declaration order.
    const std::vector<Column>& columns() const { return columns_; }
    // Whether the record carries the base keys itself.
    bool recordHasBaseKeys() const;

    // Positions of the columns that the table has (NoColumn left out), in table order.
    Selection all() const;
    // Those columns named; those columns but the ones named. An unknown name is a
    // programming error: std::logic_error.
    Selection only(const QStringList& names) const;
    Selection allBut(const QStringList& names) const;
    int indexOf(const QString& property) const;  // std::logic_error when unknown

    // "T.c AS c, …" for the selected columns.
    QString selectList(const Selection& selection) const;
    // The names an INSERT names, base keys first where the record does not carry them.
    QStringList insertColumns() const;

protected:
    QString table_;
    Scope scope_;
    Numbers numbers_;
    std::vector<Column> columns_;
};

// The list of one record type: the columns and how to reach each in a record.
template <class R>
class RecordColumns : public ColumnList {
public:
    struct Access {
        QVariant (*get)(const R&);
        void (*set)(R&, const QVariant&);
    };
    struct Entry {
        Column column;
        Access access;
    };

    RecordColumns(QString table, Scope scope, Numbers numbers, std::vector<Entry> entries)
        : ColumnList(std::move(table), scope, numbers, columnsOf(entries)) {
        for (auto& e : entries) access_.push_back(e.access);
    }

    // The value a record holds for a column (text, int, QDateTime, Currency, bytes).
    QVariant value(const R& r, int index) const { return access_[index].get(r); }
    QVariant value(const R& r, const QString& property) const {
        return value(r, indexOf(property));
    }
    // Sets a column's member from a value of the member's kind.
    void set(R& r, int index, const QVariant& v) const { access_[index].set(r, v); }

    // Fills the selected columns of `r` from the current row of `rs`, each from the field
    // of its name. A field the row lacks raises (run-time error 3265), as does a strict
    // conversion that fails; the columns before it stay filled.
    void fill(R& r, db::Recordset& rs, const Selection& selection) const {
        for (int i : selection) {
            const Column& c = columns_[i];
            access_[i].set(r, readValue(c, rs.value(c.name), numbers_));
        }
    }

    // INSERT of the record: base keys from the current base, `pcName` for the PcName
    // column, GetDate() for a Stamp column, every other value from the record.
    Statement insert(const R& r, const QString& pcName) const;
    // UPDATE of the record's settable columns (not base keys, not NoUpdate) followed by
    // `where` (" WHERE …", with its parameters after the values').
    Statement update(const R& r, const QString& pcName, const Statement& where) const;

private:
    static std::vector<Column> columnsOf(const std::vector<Entry>& entries) {
        std::vector<Column> out;
        for (const auto& e : entries) out.push_back(e.column);
        return out;
    }
    // The value written for column i.
    QVariant written(const R& r, int i, const QString& pcName) const;

    std::vector<Access> access_;
};

// The pieces of the statements that do not depend on the record type.
QVariant baseKeyValue(const Column& c);                 // gKyotenCd / gKyotenEb
QVariant writtenValue(const Column& c, QVariant held);  // a DateText's empty text is NULL

template <class R>
QVariant RecordColumns<R>::written(const R& r, int i, const QString& pcName) const {
    const Column& c = columns_[i];
    if (c.has(BaseKey)) return baseKeyValue(c);
    if (c.has(PcName)) return pcName;
    return writtenValue(c, value(r, i));
}

template <class R>
Statement RecordColumns<R>::insert(const R& r, const QString& pcName) const {
    Statement s;
    QStringList names, values;
    if (scope_ == BaseScoped && !recordHasBaseKeys()) {
        names << QStringLiteral("iKyotenCd") << QStringLiteral("iKyotenEb");
        values << QStringLiteral("?") << QStringLiteral("?");
        s.parameters.push_back(baseKeyValue(Column{QStringLiteral("iKyotenCd"), {}, Kind::Int16}));
        s.parameters.push_back(baseKeyValue(Column{QStringLiteral("iKyotenEb"), {}, Kind::Int16}));
    }
    for (int i : all()) {
        const Column& c = columns_[i];
        names << c.name;
        if (c.has(Stamp)) {
            values << QStringLiteral("GetDate()");
        } else {
            values << QStringLiteral("?");
            s.parameters.push_back(written(r, i, pcName));
        }
    }
    s.sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") +
            names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            values.join(QStringLiteral(", ")) + QLatin1Char(')');
    return s;
}

template <class R>
Statement RecordColumns<R>::update(const R& r, const QString& pcName,
                                   const Statement& where) const {
    Statement s;
    QStringList sets;
    for (int i : all()) {
        const Column& c = columns_[i];
        if (c.has(BaseKey) || c.has(NoUpdate)) continue;
        if (c.has(Stamp)) {
            sets << c.name + QStringLiteral(" = GetDate()");
        } else {
            sets << c.name + QStringLiteral(" = ?");
            s.parameters.push_back(written(r, i, pcName));
        }
    }
    s.sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") +
            sets.join(QStringLiteral(", ")) + where.sql;
    s.parameters.insert(s.parameters.end(), where.parameters.begin(), where.parameters.end());
    return s;
}

// ---- conversions between a record's members and QVariant ----------------------------------

inline QVariant toVariant(const QString& v) { return v; }
inline QVariant toVariant(int16_t v) { return QVariant(static_cast<int>(v)); }
inline QVariant toVariant(int32_t v) { return QVariant(static_cast<int>(v)); }
inline QVariant toVariant(const vb::Currency& v) { return QVariant::fromValue(v); }
inline QVariant toVariant(const QDateTime& v) { return v.isValid() ? QVariant(v) : QVariant(); }
inline QVariant toVariant(const QByteArray& v) { return v; }

inline void fromVariant(const QVariant& v, QString& m) { m = v.toString(); }
inline void fromVariant(const QVariant& v, int16_t& m) { m = static_cast<int16_t>(v.toInt()); }
inline void fromVariant(const QVariant& v, int32_t& m) { m = v.toInt(); }
inline void fromVariant(const QVariant& v, vb::Currency& m) { m = v.value<vb::Currency>(); }
inline void fromVariant(const QVariant& v, QDateTime& m) { m = v.toDateTime(); }
inline void fromVariant(const QVariant& v, QByteArray& m) { m = v.toByteArray(); }

}  // namespace cols

// The member type of each kind.
#define PK_COL_TYPE_Text QString
#define PK_COL_TYPE_FixedText QString
#define PK_COL_TYPE_Int16 int16_t
#define PK_COL_TYPE_Int32 int32_t
#define PK_COL_TYPE_Currency vb::Currency
#define PK_COL_TYPE_DateTime QDateTime
#define PK_COL_TYPE_DateText QString
#define PK_COL_TYPE_Binary QByteArray

// ---- record classes with properties --------------------------------------------------------

// Setter (argument `data`, stored unchanged) and getter named as the property.
#define PK_RECORD_PROPERTY(kind, name, def, ...)                   \
    void name(const PK_COL_TYPE_##kind& data) { m_##name = data; } \
    PK_COL_TYPE_##kind name() const { return m_##name; }
#define PK_RECORD_FIELD(kind, name, def, ...) PK_COL_TYPE_##kind m_##name = def;
#define PK_RECORD_PROPERTIES(LIST) LIST(PK_RECORD_PROPERTY)
#define PK_RECORD_FIELDS(LIST) LIST(PK_RECORD_FIELD)

#define PK_COLUMN_ENTRY(FIELD, kind, name, ...)                                             \
    Entry_{::cols::Column{QStringLiteral(#name), QStringLiteral(#name), ::cols::Kind::kind, \
                          0u __VA_OPT__(| __VA_ARGS__)},                                    \
           {[](const Rec_& r) { return ::cols::toVariant(r.FIELD); },                       \
            [](Rec_& r, const QVariant& v) { ::cols::fromVariant(v, r.FIELD); }}},
#define PK_RECORD_COLUMN(kind, name, def, ...) \
    PK_COLUMN_ENTRY(m_##name, kind, name __VA_OPT__(, __VA_ARGS__))
#define PK_PLAIN_COLUMN(kind, name, def, ...) \
    PK_COLUMN_ENTRY(name, kind, name __VA_OPT__(, __VA_ARGS__))

// Defines `Rec::columns()` (declared in the class) from the list. TABLE is a string literal.
#define PK_DEFINE_RECORD_COLUMNS(Rec, TABLE, SCOPE, NUMBERS, LIST)                          \
    const ::cols::RecordColumns<Rec>& Rec::columns() {                                      \
        using Rec_ = Rec;                                                                   \
        using Entry_ = ::cols::RecordColumns<Rec>::Entry;                                   \
        static const ::cols::RecordColumns<Rec> list(QStringLiteral(TABLE), SCOPE, NUMBERS, \
                                                     {LIST(PK_RECORD_COLUMN)});             \
        return list;                                                                        \
    }

// ---- plain records ------------------------------------------------------------------------

// A public member named as the column, with its default.
#define PK_PLAIN_MEMBER(kind, name, def, ...) PK_COL_TYPE_##kind name = def;
#define PK_DEFINE_PLAIN_COLUMNS(Rec, TABLE, SCOPE, NUMBERS, LIST, UNFILLED)                 \
    const ::cols::RecordColumns<Rec>& Rec::columns() {                                      \
        using Rec_ = Rec;                                                                   \
        using Entry_ = ::cols::RecordColumns<Rec>::Entry;                                   \
        static const ::cols::RecordColumns<Rec> list(QStringLiteral(TABLE), SCOPE, NUMBERS, \
                                                     {LIST(PK_PLAIN_COLUMN, UNFILLED)});    \
        return list;                                                                        \
    }
#define PK_NOTHING(...)
