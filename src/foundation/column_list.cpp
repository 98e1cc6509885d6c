/*
 * Converts database field values into record members by column kind, and builds a table's column
 * selections and SELECT lists. readValue is the reference conversion. The readInto overloads take
 * a shortcut when the field already holds the member's type and otherwise call readValue; the
 * readView overloads work on a db::CellView with no QVariant and return false when the caller must
 * fall back. ColumnList keeps the columns in declared order, each Selection is a list of indexes
 * into it, and selectList turns a Selection into qualified items with AS.
 */
#include "foundation/column_list.h"

#include <QDate>
#include <limits>
#include <stdexcept>

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/text/in_place.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace cols {

namespace {

bool isNull(const QVariant& v) { return modSysIni::isNullValue(v); }

// Pads with blanks or truncates to exactly n characters: abc with n 5 gives abc plus two blanks,
// and abcdef gives abcde.
QString fixedWidth(const QString& s, int n) {
    return s.size() >= n ? s.left(n) : s.leftJustified(n, u' ');
}

// A date value, or a text that spells one; raises 13 for anything else.
QDateTime toDate(const QVariant& v) {
    // Date and date-time values pass directly. Text is tried against each pattern in turn, and the
    // first that gives a valid result wins.
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char* f :
         {"yyyy/M/d H:m:s", "yyyy/M/d", "yyyy-M-d H:m:s", "yyyy-M-d", "yyyy-M-dTH:m:s"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    vb::raise(vb::err::TypeMismatch);
}

// A text trimmed as the column reads it (vb::Trim, vb::RTrim or as it is); the text itself,
// shared rather than copied, when there is no blank to cut.
QString trimmedText(const QString& s, const Column& c) {
    if (c.has(AsIs) || s.isEmpty()) return s;
    const bool rightOnly = c.has(RTrimOnly);
    // A text whose first and last characters are not blanks comes back unchanged; under RTrimOnly
    // only the last is checked, so " a" is returned as it is.
    if (s.back() != u' ' && (rightOnly || s.front() != u' ')) return s;
    return rightOnly ? vb::RTrim(s) : vb::Trim(s);
}

QString readText(const Column& c, const QVariant& raw) {
    // sNullToStr: Null, or a value that does not become text, is the empty text.
    const QString s = modSysIni::lenient(raw, modSysIni::valueText);
    // A fixed-width column is padded or cut to its width and never trimmed.
    if (c.kind == Kind::FixedText) return fixedWidth(s, c.width());
    return trimmedText(s, c);
}

}  // namespace

QVariant readValue(const Column& c, const QVariant& raw, Numbers numbers) {
    // The list-wide Lenient setting or the column's own Lenient option sends the 16-bit, currency
    // and date kinds through modSysIni::lenient, which the text kinds always use.
    const bool lenient = numbers == Numbers::Lenient || c.has(Lenient);
    switch (c.kind) {
        case Kind::Text:
        case Kind::FixedText:
        case Kind::DateText:
            return readText(c, raw);
        case Kind::Int32:
            // nNullToLng: Null, and a value that does not convert, read as 0.
            return modSysIni::nNullToLng(raw);
        case Kind::Int16:
            if (lenient) return static_cast<int>(modSysIni::lenient(raw, vb::CInt));
            // In strict mode Null gives 0 without any conversion.
            if (isNull(raw)) return 0;
            // The 32-bit value narrowed: what does not fit 16 bits is an overflow.
            return static_cast<int>(vb::CInt(QVariant(modSysIni::nNullToLng(raw))));
        case Kind::Currency:
            if (lenient)
                return QVariant::fromValue(modSysIni::lenient(raw, vb::Currency::fromVariant));
            if (isNull(raw)) return QVariant::fromValue(vb::Currency());
            return QVariant::fromValue(vb::Currency::fromVariant(raw));
        case Kind::DateTime:
            // A Null date stays Null (an invalid QVariant) even in lenient mode, so the member can
            // tell a missing date apart.
            if (isNull(raw)) return QVariant();
            if (lenient)
                return modSysIni::lenient(
                    raw, +[](const QVariant& v) { return QVariant(toDate(v)); });
            return toDate(raw);
        case Kind::Binary:
            // Null binary becomes an empty byte array.
            return isNull(raw) ? QByteArray() : raw.toByteArray();
    }
    // Reached only for a kind value outside the enum.
    return QVariant();
}

// The members of the kinds read most, without the QVariant of readValue between the field
// and the member where the field holds what the column expects; anything else goes through
// readValue, so that the two never differ.
void readInto(QString& m, const Column& c, const QVariant& raw, Numbers numbers) {
    if (c.isText()) {  // readValue's text, without a variant around it
        // Non-fixed text that the variant holds as a QString is read straight from its data;
        // fixed-width text and every other stored type go through readText.
        if (c.kind != Kind::FixedText && raw.metaType().id() == QMetaType::QString)
            m = trimmedText(*static_cast<const QString*>(raw.constData()), c);
        else
            m = readText(c, raw);
        return;
    }
    m = readValue(c, raw, numbers).toString();
}

bool readView(QString& m, const Column& c, const db::CellView& v) {
    // False tells the caller to use readInto instead. That happens for non-text and fixed-width
    // columns and for cell kinds not handled here.
    if (!c.isText() || c.kind == Kind::FixedText) return false;
    switch (v.kind) {
        case db::CellView::Kind::Null:  // sNullToStr: the empty text
            m = QString();
            return true;
        case db::CellView::Kind::Text:  // the result's copy, unless there is a blank to cut
            m = trimmedText(v.sharedText(), c);
            return true;
        case db::CellView::Kind::Whole:  // no blank to cut
            text::assignNumber(m, v.whole);
            return true;
        case db::CellView::Kind::Date:
        case db::CellView::Kind::DateTime: {
            // whole holds the Julian day. A date-time whose time is exactly midnight gets a null
            // time, the same as a Date cell.
            const QDate date = QDate::fromJulianDay(v.whole);
            const QTime time = v.kind == db::CellView::Kind::Date || v.msecs == 0
                                   ? QTime()
                                   : QTime::fromMSecsSinceStartOfDay(v.msecs);
            return text::assignDate(m, date, time);
        }
        default:
            return false;
    }
}

namespace {

// A whole number of the column's kind that fits the member, or Null (0, as nNullToLng and
// the 16-bit read give it).
template <class M>
bool wholeView(M& m, Kind kind, const Column& c, const db::CellView& v) {
    if (c.kind != kind) return false;
    if (v.kind == db::CellView::Kind::Null) {
        m = 0;
        return true;
    }
    // A number outside the member's range returns false so that the caller's slower path handles
    // it; 40000 into an int16_t is one example.
    if (v.kind != db::CellView::Kind::Whole || v.whole < std::numeric_limits<M>::min() ||
        v.whole > std::numeric_limits<M>::max())
        return false;
    m = M(v.whole);
    return true;
}

}  // namespace

bool readView(int32_t& m, const Column& c, const db::CellView& v) {
    return wholeView(m, Kind::Int32, c, v);
}

bool readView(int16_t& m, const Column& c, const db::CellView& v) {
    return wholeView(m, Kind::Int16, c, v);
}

void readInto(int32_t& m, const Column& c, const QVariant& raw, Numbers numbers) {
    // Shortcut only for a plain int in an Int32 column; anything else, Null included, goes through
    // readValue.
    if (c.kind == Kind::Int32 && raw.metaType().id() == QMetaType::Int) {
        m = *static_cast<const int*>(raw.constData());
        return;
    }
    m = readValue(c, raw, numbers).toInt();
}

void readInto(int16_t& m, const Column& c, const QVariant& raw, Numbers numbers) {
    if (c.kind == Kind::Int16 && raw.metaType().id() == QMetaType::Int) {
        const int v = *static_cast<const int*>(raw.constData());
        // An int beyond 16 bits skips the shortcut, so readValue treats it as the column's mode
        // decides.
        if (v >= INT16_MIN && v <= INT16_MAX) {
            m = static_cast<int16_t>(v);
            return;
        }
    }
    m = static_cast<int16_t>(readValue(c, raw, numbers).toInt());
}

void readInto(QDateTime& m, const Column& c, const QVariant& raw, Numbers numbers) {
    if (c.kind == Kind::DateTime && raw.metaType().id() == QMetaType::QDateTime) {
        m = *static_cast<const QDateTime*>(raw.constData());
        return;
    }
    m = readValue(c, raw, numbers).toDateTime();
}

QVariant baseKeyValue(const Column& c) {
    // Columns named iKyotenEb, in any case, take gKyotenEb; every other column takes gKyotenCd.
    return QVariant(static_cast<int>(
        c.name.compare(QLatin1String("iKyotenEb"), Qt::CaseInsensitive) == 0 ? gKyotenEb
                                                                             : gKyotenCd));
}

QVariant writtenValue(const Column& c, QVariant held) {
    // A date held as text goes in as a date, and as NULL when the text is empty.
    if (c.kind == Kind::DateText && held.toString().isEmpty()) return QVariant();
    // Currency is written as a double.
    if (c.kind == Kind::Currency) return held.value<vb::Currency>().toDouble();
    return held;
}

Column Column::of(const QString& property, Kind kind, const Spec& spec) {
    // spec.column, when given, names the database column; otherwise the property name is used.
    // sourceTable defaults to the source when no table is given.
    Column c(spec.column ? QString::fromUtf16(spec.column) : property, property, kind,
             spec.options);
    if (spec.source) {
        c.source = QString::fromUtf16(spec.source);
        c.sourceTable = spec.table ? QString::fromUtf16(spec.table) : c.source;
    }
    return c;
}

// ---- ColumnList -----------------------------------------------------------------------------

ColumnList::ColumnList(QString table, Scope scope, Numbers numbers, std::vector<Column> columns)
    : table_(std::move(table)), scope_(scope), numbers_(numbers), columns_(std::move(columns)) {}

bool ColumnList::recordHasBaseKeys() const {
    // True when any column carries the BaseKey option.
    for (const Column& c : columns_)
        if (c.has(BaseKey)) return true;
    return false;
}

Selection ColumnList::all() const {
    // Columns marked NoColumn and joined columns are left out. joinedValues lists the joined ones,
    // and withJoinedValues appends them after a caller's own selection.
    Selection s;
    for (int i = 0; i < int(columns_.size()); ++i)
        if (!columns_[i].has(NoColumn) && !columns_[i].isJoined()) s.push_back(i);
    return s;
}

Selection ColumnList::joinedValues() const {
    Selection s;
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].isJoined()) s.push_back(i);
    return s;
}

Selection ColumnList::withJoinedValues(Selection own) const {
    for (int i : joinedValues()) own.push_back(i);
    return own;
}

int ColumnList::indexOf(const QString& property) const {
    // Exact, case-sensitive property match. A missing property throws a logic_error naming the
    // table rather than returning a status.
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].property == property) return i;
    throw std::logic_error((table_ + QStringLiteral(": no property ") + property).toStdString());
}

int ColumnList::find(const QString& name) const {
    // Properties are searched first, then the database names of the table's own columns, both
    // without regard to case; kUnknown when neither matches.
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].property.compare(name, Qt::CaseInsensitive) == 0) return i;
    for (int i = 0; i < int(columns_.size()); ++i)
        if (!columns_[i].has(NoColumn) && !columns_[i].isJoined() &&
            columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return kUnknown;
}

Selection ColumnList::only(const QStringList& names) const {
    // The result follows the list's declared order, not the order of names. Repeated names
    // collapse into one entry, and NoColumn entries are dropped, though joined ones are kept.
    std::vector<bool> wanted(columns_.size(), false);
    for (const QString& n : names) wanted[indexOf(n)] = true;
    Selection s;
    for (int i = 0; i < int(columns_.size()); ++i)
        if (wanted[i] && !columns_[i].has(NoColumn)) s.push_back(i);
    return s;
}

Selection ColumnList::allBut(const QStringList& names) const {
    std::vector<bool> dropped(columns_.size(), false);
    for (const QString& n : names) dropped[indexOf(n)] = true;
    Selection s;
    // Starts from all(), so joined and NoColumn columns never appear in the result.
    for (int i : all())
        if (!dropped[i]) s.push_back(i);
    return s;
}

Selection ColumnList::ordered(const QStringList& names) const {
    Selection s;
    // Keeps the caller's order and any repeats; unlike only, it does not filter out NoColumn
    // columns.
    for (const QString& n : names) s.push_back(indexOf(n));
    return s;
}

QString ColumnList::qualifier(int i) const {
    // Joined columns are qualified by their source, and all others by the list's table.
    return columns_[i].isJoined() ? columns_[i].source : table_;
}

QString ColumnList::selectList(const Selection& selection) const {
    QStringList parts;
    // Example: column cName with property sName in table T gives T.cName AS sName; the items are
    // joined by a comma and a blank.
    for (int i : selection)
        parts << qualifier(i) + QLatin1Char('.') + columns_[i].name + QStringLiteral(" AS ") +
                     columns_[i].property;
    return parts.join(QStringLiteral(", "));
}

}  // namespace cols
