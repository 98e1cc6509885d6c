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
// `default` is what a new record holds; options are the `cols::Opt` flags or'ed together,
// with at most one of these forms:
//   cols::column(u"iKyotenEb")                   the column has another name than the property;
//   cols::joined(u"SISETSU2", u"cShamei1", u"SISETSU")
//                                                a value of a joined table (source qualifier,
//                                                column, table when the qualifier is an alias):
//                                                the reads fill it, the writes leave it out.
// Two kinds keep a field whose getter and setter differ from it: Int16Wide (a 16-bit field
// with a 32-bit getter and setter; the setter refuses a value out of range with overflow,
// run-time error 6, keeping the old value) and Int32Text (a 32-bit field with a text getter
// and setter; a text that is no whole number raises 13, one out of range 6, and the old
// value stays).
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
//   PK_DEFINE_RECORD_COLUMNS(cD_CORP, "CORP", cols::BaseScoped, cols::Numbers::Strict16,
//                            CORP_COLUMNS)   // in the .cpp
//
// One record filled from several tables declares its properties once, in groups, and one
// list per table composed of those groups; a key that two tables share is a group of its own
// that only the lists name after the first:
//
//   #define PATIENT_KEY(C) C(Int32, nIDNo, -1)
//   #define PATIENT_MAIN(C) C(Text, cName, {})
//   #define PATIENT_SUB(C) C(Int32, iCareCd, 0)
//   #define PATIENT_COLUMNS(C) PATIENT_KEY(C) PATIENT_MAIN(C) PATIENT_SUB(C)   // the record
//   #define RIYOUSHA_LIST(C) PATIENT_KEY(C) PATIENT_MAIN(C)
//   #define RIYOUSHA_SUB_LIST(C) PATIENT_KEY(C) PATIENT_SUB(C)
//   PK_DEFINE_RECORD_COLUMNS(cD_P, "RIYOUSHA", cols::BaseScoped, cols::Numbers::Strict16,
//                            RIYOUSHA_LIST)
//   PK_DEFINE_RECORD_COLUMN_LIST(cD_P, subColumns, "RIYOUSHA_SUB", cols::BaseScoped,
//                                cols::Numbers::Strict16, RIYOUSHA_SUB_LIST)
//
// A plain record (public members named as the columns) uses PK_PLAIN_MEMBER for its
// members and PK_DEFINE_PLAIN_COLUMNS for its list (typRiyousha.h).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/db/ado.h"
#include "platform/vb/convert.h"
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
    // An empty text is written as NULL by the INSERT; the UPDATE writes it as it is.
    NullOnInsert = 1u << 9,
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

// The options of one entry of a list, as the macros take them: the flags, and where the
// column is not the property's name or not the list's table, its name and source.
struct Spec {
    uint32_t options = 0;
    const char16_t* column = nullptr;  // the column's name when it is not the property's
    const char16_t* source = nullptr;  // a joined value: the qualifier it is selected from
    const char16_t* table = nullptr;   // … and its table, when the qualifier is an alias
};
constexpr Spec operator|(Spec s, uint32_t o) {
    s.options |= o;
    return s;
}
constexpr Spec operator|(uint32_t o, Spec s) { return s | o; }
constexpr Spec operator|(Spec a, Spec b) {
    a.options |= b.options;
    if (b.column) a.column = b.column;
    if (b.source) a.source = b.source;
    if (b.table) a.table = b.table;
    return a;
}
// The property's column has this name.
constexpr Spec column(const char16_t* name) { return {0, name, nullptr, nullptr}; }
// The property is `column` of the joined `source` (a table, or an alias of `table`).
constexpr Spec joined(const char16_t* source, const char16_t* column,
                      const char16_t* table = nullptr) {
    return {0, column, source, table};
}

struct Column {
    Column() = default;
    Column(QString name_, QString property_, Kind kind_ = Kind::Text, uint32_t options_ = 0)
        : name(std::move(name_)), property(std::move(property_)), kind(kind_), options(options_) {}

    QString name;      // the column in the table
    QString property;  // the property or member of the record
    Kind kind = Kind::Text;
    uint32_t options = 0;
    // A joined value: the qualifier it is selected from and the table that qualifier names
    // (both empty for a column of the list's own table).
    QString source;
    QString sourceTable;

    // A column of the property's name or of the entry's spec.
    static Column of(const QString& property, Kind kind, const Spec& spec);

    int width() const { return static_cast<int>(options >> 16); }
    bool has(Opt o) const { return (options & o) != 0; }
    bool isJoined() const { return !source.isEmpty(); }
    bool isText() const {
        return kind == Kind::Text || kind == Kind::FixedText || kind == Kind::DateText;
    }
};

// A read's choice of columns, by position in the list.
using Selection = std::vector<int>;
// Columns a statement writes beside the record's, each with its value.
using Extra = std::vector<std::pair<QString, QVariant>>;

// A statement with its "?" parameters.
struct Statement {
    QString sql;
    db::Parameters parameters;
};

// How a write forms the values that the columns' kinds leave open. The default is what the
// table classes write; a table whose statements keep forms of their own says so here.
struct WriteForm {
    // A date held as text that is not empty goes in as `date` gives it (as held without one),
    // except in the columns of `datesAsHeld` (positions in the list).
    QString (*date)(const QString& held) = nullptr;
    Selection datesAsHeld;
    // A Stamp column: the server's clock, spelled `stamp`, or where `stampValue` is set,
    // that value.
    const char* stamp = "GetDate()";
    QVariant stampValue;
    // An INSERT's base keys as numbers in its text instead of parameters.
    bool baseKeysInText = false;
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

    // Positions of the columns that the table has (NoColumn and joined values left out), in
    // table order: what the writes name.
    Selection all() const;
    // Positions of the joined values, in declaration order.
    Selection joinedValues() const;
    // `own` (by default every column of the table: all()) followed by the joined values: what
    // a read over the joins selects.
    Selection withJoinedValues(Selection own) const;
    Selection withJoinedValues() const { return withJoinedValues(all()); }
    // Those columns named (joined values too); the table's columns but the ones named. An
    // unknown name is a programming error: std::logic_error.
    Selection only(const QStringList& names) const;
    Selection allBut(const QStringList& names) const;
    // The properties named, in the order named: the fields of a statement whose order is its
    // own. An unknown name is a programming error (std::logic_error).
    Selection ordered(const QStringList& names) const;
    int indexOf(const QString& property) const;  // std::logic_error when unknown
    // The position of the property or the table's column named `name` (letter case aside;
    // the property first), or kUnknown: for names that come from outside the program, such as a
    // settings file, which the caller refuses with a message of its own.
    static constexpr int kUnknown = -1;
    int find(const QString& name) const;

    // "T.c AS p, …" for the selected columns: each qualified by its own source (the table,
    // or the joined value's qualifier) and selected under its property's name.
    QString selectList(const Selection& selection) const;
    // The qualifier of column i in a statement: its source, or the list's table.
    QString qualifier(int i) const;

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
        // Stores a field's value converted for the column (readInto); where it is null, the
        // reads set readValue's result instead.
        void (*read)(R&, const Column&, const QVariant&, Numbers) = nullptr;
        // The same from the value as the result keeps it, where it can (readView).
        bool (*view)(R&, const Column&, const db::CellView&) = nullptr;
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

    // The selected columns bound to the fields of an open recordset, once per read: each
    // column to the field of its property's name (looked up once, not per row).
    struct Bound {
        Selection selection;
        std::vector<int> fields;  // per selected column; -1 where the statement lacks it
    };
    Bound bind(db::Recordset& rs, const Selection& selection) const {
        Bound b{selection, {}};
        b.fields.reserve(selection.size());
        for (int i : selection) b.fields.push_back(rs.indexOf(columns_[i].property));
        return b;
    }
    // Fills the bound columns of `r` from the current row of `rs`, by position. A field the
    // statement lacks raises (run-time error 3265), as does a strict conversion that
    // fails; the columns before it stay filled.
    void fill(R& r, db::Recordset& rs, const Bound& bound) const {
        for (size_t k = 0; k < bound.selection.size(); ++k) {
            const int i = bound.selection[k];
            const Access& a = access_[i];
            if (a.view && a.view(r, columns_[i], rs.cellAt(bound.fields[k]))) continue;
            const QVariant raw = rs.valueAt(bound.fields[k]);
            if (a.read)
                a.read(r, columns_[i], raw, numbers_);
            else
                a.set(r, readValue(columns_[i], raw, numbers_));
        }
    }
    void fill(R& r, db::Recordset& rs, const Selection& selection) const {
        fill(r, rs, bind(rs, selection));
    }

    // INSERT of the record: base keys from the current base, `pcName` for the PcName
    // column, GetDate() for a Stamp column, every other value from the record; then the
    // `extra` columns, which the record does not carry, with the values given.
    Statement insert(const R& r, const QString& pcName, const Extra& extra = {}) const {
        return insert(r, pcName, all(), extra);
    }
    // The same over the columns among `chosen` (positions in the list), in their order, the
    // values in `form`.
    Statement insert(const R& r, const QString& pcName, const Selection& chosen,
                     const Extra& extra = {}, const WriteForm& form = {}) const;
    // UPDATE of the record's settable columns (not base keys, not NoUpdate) followed by
    // `where` (" WHERE …", with its parameters after the values').
    Statement update(const R& r, const QString& pcName, const Statement& where) const {
        return update(r, pcName, where, all());
    }
    // The same over the settable columns among `chosen` (positions in the list), in their
    // order, the values in `form`.
    Statement update(const R& r, const QString& pcName, const Statement& where,
                     const Selection& chosen, const WriteForm& form = {}) const;
    // A row copied within the table: INSERT INTO the table (base keys, `chosen`) SELECT the
    // same columns FROM the table `where`, but for the columns of `fromRecord`, the PcName
    // and the Stamp column, which take the values the record writes (its whole numbers as
    // numbers in the text).
    Statement copy(const R& r, const QString& pcName, const Selection& chosen,
                   const Selection& fromRecord, const Statement& where,
                   const WriteForm& form = {}) const;

private:
    static std::vector<Column> columnsOf(const std::vector<Entry>& entries) {
        std::vector<Column> out;
        for (const auto& e : entries) out.push_back(e.column);
        return out;
    }
    // The value written for column i.
    QVariant written(const R& r, int i, const QString& pcName, const WriteForm& form) const;
    // The text of column i's value in a statement, its parameter appended to `s`'s.
    QString placed(const R& r, int i, const QString& pcName, const WriteForm& form,
                   Statement& s) const;

    std::vector<Access> access_;
};

// The pieces of the statements that do not depend on the record type.
QVariant baseKeyValue(const Column& c);                 // gKyotenCd / gKyotenEb
QVariant writtenValue(const Column& c, QVariant held);  // a DateText's empty text is NULL

template <class R>
QVariant RecordColumns<R>::written(const R& r, int i, const QString& pcName,
                                   const WriteForm& form) const {
    const Column& c = columns_[i];
    if (c.has(BaseKey)) return baseKeyValue(c);
    if (c.has(PcName)) return pcName;
    if (c.kind == Kind::DateText && form.date) {
        const QString held = value(r, i).toString();
        if (held.isEmpty()) return QVariant();
        for (int kept : form.datesAsHeld)
            if (kept == i) return held;
        return form.date(held);
    }
    return writtenValue(c, value(r, i));
}

template <class R>
QString RecordColumns<R>::placed(const R& r, int i, const QString& pcName, const WriteForm& form,
                                 Statement& s) const {
    const Column& c = columns_[i];
    if (c.has(Stamp) && !form.stampValue.isValid()) return QString::fromLatin1(form.stamp);
    s.parameters.push_back(c.has(Stamp) ? form.stampValue : written(r, i, pcName, form));
    return QStringLiteral("?");
}

template <class R>
Statement RecordColumns<R>::insert(const R& r, const QString& pcName, const Selection& chosen,
                                   const Extra& extra, const WriteForm& form) const {
    Statement s;
    QStringList names, values;
    if (scope_ == BaseScoped && !recordHasBaseKeys()) {
        for (const char* key : {"iKyotenCd", "iKyotenEb"}) {
            const QVariant v = baseKeyValue(Column{QString::fromLatin1(key), {}, Kind::Int16});
            names << QString::fromLatin1(key);
            if (form.baseKeysInText) {
                values << QString::number(v.toInt());
            } else {
                values << QStringLiteral("?");
                s.parameters.push_back(v);
            }
        }
    }
    for (int i : chosen) {
        const Column& c = columns_[i];
        names << c.name;
        values << placed(r, i, pcName, form, s);
        if (c.has(NullOnInsert) && !c.has(Stamp) && s.parameters.back().toString().isEmpty())
            s.parameters.back() = QVariant();
    }
    for (const auto& [name, value] : extra) {
        names << name;
        values << QStringLiteral("?");
        s.parameters.push_back(value);
    }
    s.sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") +
            names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            values.join(QStringLiteral(", ")) + QLatin1Char(')');
    return s;
}

template <class R>
Statement RecordColumns<R>::update(const R& r, const QString& pcName, const Statement& where,
                                   const Selection& chosen, const WriteForm& form) const {
    Statement s;
    QStringList sets;
    for (int i : chosen) {
        const Column& c = columns_[i];
        if (c.has(BaseKey) || c.has(NoUpdate) || c.has(NoColumn) || c.isJoined()) continue;
        sets << c.name + QStringLiteral(" = ") + placed(r, i, pcName, form, s);
    }
    s.sql = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") +
            sets.join(QStringLiteral(", ")) + where.sql;
    s.parameters.insert(s.parameters.end(), where.parameters.begin(), where.parameters.end());
    return s;
}

template <class R>
Statement RecordColumns<R>::copy(const R& r, const QString& pcName, const Selection& chosen,
                                 const Selection& fromRecord, const Statement& where,
                                 const WriteForm& form) const {
    Statement s;
    QStringList names;
    if (scope_ == BaseScoped && !recordHasBaseKeys())
        names << QStringLiteral("iKyotenCd") << QStringLiteral("iKyotenEb");
    QStringList values = names;  // the base keys of the row copied
    for (int i : chosen) {
        const Column& c = columns_[i];
        names << c.name;
        if (c.has(PcName) || c.has(Stamp)) {
            values << placed(r, i, pcName, form, s);
        } else if (std::find(fromRecord.begin(), fromRecord.end(), i) == fromRecord.end()) {
            values << c.name;  // copied from the row
        } else if (const QVariant v = written(r, i, pcName, form);
                   v.metaType().id() == QMetaType::Int) {
            values << QString::number(v.toInt());
        } else {
            values << QStringLiteral("?");
            s.parameters.push_back(v);
        }
    }
    s.sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") +
            names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
            values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table_ + where.sql;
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

// readValue stored straight into a member of the column's kind: the member ends as
// fromVariant(readValue(c, raw, numbers), m) leaves it, and fails as that fails, without the
// value in between for the kinds read most (texts, whole numbers, dates).
void readInto(QString& m, const Column& c, const QVariant& raw, Numbers numbers);
void readInto(int32_t& m, const Column& c, const QVariant& raw, Numbers numbers);
void readInto(int16_t& m, const Column& c, const QVariant& raw, Numbers numbers);
void readInto(QDateTime& m, const Column& c, const QVariant& raw, Numbers numbers);
template <class M>
void readInto(M& m, const Column& c, const QVariant& raw, Numbers numbers) {
    fromVariant(readValue(c, raw, numbers), m);
}
// readInto straight from a value as the result keeps it, where that takes no QVariant (Null,
// texts, whole numbers that fit, dates into text): true when the member is stored, as readInto
// would store it; false, the member untouched, for the rest (read those through readInto).
bool readView(QString& m, const Column& c, const db::CellView& v);
bool readView(int32_t& m, const Column& c, const db::CellView& v);
bool readView(int16_t& m, const Column& c, const db::CellView& v);
template <class M>
bool readView(M&, const Column&, const db::CellView&) {
    return false;
}
// A value read for column `c` leniently (Null and what does not convert give the kind's
// empty value), as the member of its kind.
template <class M>
M readLenient(const Column& c, const QVariant& raw) {
    M m{};
    readInto(m, c, raw, Numbers::Lenient);
    return m;
}

// ---- properties whose getter and setter differ from the field ----------------------------

// The property's value of a field: the field itself, or converted (16 to 32 bits; a number
// as its decimal text).
template <class P, class M>
P propertyValue(const M& m) {
    if constexpr (std::is_same_v<P, M>) {
        return m;
    } else if constexpr (std::is_same_v<P, QString>) {
        return QString::number(m);
    } else {
        return static_cast<P>(m);
    }
}
// Stores a property's value in its field. A value the field cannot hold raises (13 for a
// text that is no number, 6 for a number out of range) and leaves the field as it was.
template <class M, class P>
void storeProperty(M& m, const P& data) {
    if constexpr (std::is_same_v<P, M>) {
        m = data;
    } else if constexpr (std::is_same_v<M, int16_t>) {
        m = vb::CInt(QVariant(data));
    } else {
        m = vb::CLng(QVariant(data));
    }
}

}  // namespace cols

// The member type, the column kind and the property type of each kind.
#define PK_COL_TYPE_Text QString
#define PK_COL_TYPE_FixedText QString
#define PK_COL_TYPE_Int16 int16_t
#define PK_COL_TYPE_Int16Wide int16_t
#define PK_COL_TYPE_Int32 int32_t
#define PK_COL_TYPE_Int32Text int32_t
#define PK_COL_TYPE_Currency vb::Currency
#define PK_COL_TYPE_DateTime QDateTime
#define PK_COL_TYPE_DateText QString
#define PK_COL_TYPE_Binary QByteArray
#define PK_COL_KIND_Text Text
#define PK_COL_KIND_FixedText FixedText
#define PK_COL_KIND_Int16 Int16
#define PK_COL_KIND_Int16Wide Int16
#define PK_COL_KIND_Int32 Int32
#define PK_COL_KIND_Int32Text Int32
#define PK_COL_KIND_Currency Currency
#define PK_COL_KIND_DateTime DateTime
#define PK_COL_KIND_DateText DateText
#define PK_COL_KIND_Binary Binary
#define PK_PROP_TYPE_Text QString
#define PK_PROP_TYPE_FixedText QString
#define PK_PROP_TYPE_Int16 int16_t
#define PK_PROP_TYPE_Int16Wide int32_t
#define PK_PROP_TYPE_Int32 int32_t
#define PK_PROP_TYPE_Int32Text QString
#define PK_PROP_TYPE_Currency vb::Currency
#define PK_PROP_TYPE_DateTime QDateTime
#define PK_PROP_TYPE_DateText QString
#define PK_PROP_TYPE_Binary QByteArray

// ---- record classes with properties --------------------------------------------------------

// Setter (argument `data`) and getter named as the property.
#define PK_RECORD_PROPERTY(kind, name, def, ...)                                          \
    void name(const PK_PROP_TYPE_##kind& data) { ::cols::storeProperty(m_##name, data); } \
    PK_PROP_TYPE_##kind name() const {                                                    \
        return ::cols::propertyValue<PK_PROP_TYPE_##kind>(m_##name);                      \
    }
#define PK_RECORD_FIELD(kind, name, def, ...) PK_COL_TYPE_##kind m_##name = def;
#define PK_RECORD_PROPERTIES(LIST) LIST(PK_RECORD_PROPERTY)
#define PK_RECORD_FIELDS(LIST) LIST(PK_RECORD_FIELD)

#define PK_COLUMN_ENTRY(FIELD, kind, name, ...)                                          \
    Entry_{::cols::Column::of(                                                           \
               QStringLiteral(#name), ::cols::Kind::PK_COL_KIND_##kind,                  \
               ::cols::Spec {} __VA_OPT__(| __VA_ARGS__)),                               \
           {[](const Rec_& r) { return ::cols::toVariant(r.FIELD); },                    \
            [](Rec_& r, const QVariant& v) { ::cols::fromVariant(v, r.FIELD); },         \
            [](Rec_& r, const ::cols::Column& c, const QVariant& v, ::cols::Numbers n) { \
                ::cols::readInto(r.FIELD, c, v, n);                                      \
            },                                                                           \
            [](Rec_& r, const ::cols::Column& c, const ::db::CellView& v) {              \
                return ::cols::readView(r.FIELD, c, v);                                  \
            }}},
#define PK_RECORD_COLUMN(kind, name, def, ...) \
    PK_COLUMN_ENTRY(m_##name, kind, name __VA_OPT__(, __VA_ARGS__))
#define PK_PLAIN_COLUMN(kind, name, def, ...) \
    PK_COLUMN_ENTRY(name, kind, name __VA_OPT__(, __VA_ARGS__))

// Defines `Rec::columns()` (declared in the class) from the list. TABLE is a string literal.
#define PK_DEFINE_RECORD_COLUMNS(Rec, TABLE, SCOPE, NUMBERS, LIST) \
    PK_DEFINE_RECORD_COLUMN_LIST(Rec, columns, TABLE, SCOPE, NUMBERS, LIST)
// Defines a further list of the record's properties, `Rec::FUNCTION()` (declared in the
// class as `static const cols::RecordColumns<Rec>& FUNCTION();`), for another table.
#define PK_DEFINE_RECORD_COLUMN_LIST(Rec, FUNCTION, TABLE, SCOPE, NUMBERS, LIST)            \
    const ::cols::RecordColumns<Rec>& Rec::FUNCTION() {                                     \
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
