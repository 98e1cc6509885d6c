/*
 * Implements the list grid as one row-major vector of strings and the writers that turn a result
 * field into list text. reshape keeps the strings and their buffers so a reread list writes over
 * them in place. clearFrom and clearRow then empty whatever a reader left unwritten.
 */
#include "tables/patient_grid.h"

#include <algorithm>

#include "foundation/column_list.h"
#include "foundation/modSysIni.h"
#include "platform/text/in_place.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "tables/table_class.h"

namespace tables {

void GridCells::redim(int32_t lastRow, int32_t lastCol) {
    // A negative bound on either side gives an empty grid, so redim(-1, -1) leaves 0 rows and 0
    // columns.
    rows_ = lastRow < 0 || lastCol < 0 ? 0 : lastRow + 1;
    cols_ = rows_ == 0 ? 0 : lastCol + 1;
    cells_.assign(size_t(rows_) * size_t(cols_), QString());
}

void GridCells::reshape(int32_t lastRow, int32_t lastCol) {
    rows_ = lastRow < 0 || lastCol < 0 ? 0 : lastRow + 1;
    cols_ = rows_ == 0 ? 0 : lastCol + 1;
    // resize keeps each string at its flat index, so after a change of column count a cell holds
    // the old text of that flat index, not of its old (row, column).
    cells_.resize(size_t(rows_) * size_t(cols_));
}

void GridCells::clearFrom(int32_t row, int32_t col) {
    // Negative indices count as 0 and the start is clamped to the size: with 3 columns, (1, 2)
    // starts at index 5, and a position past the end empties nothing.
    const size_t from = std::min(
        size_t(std::max(row, 0)) * size_t(cols_) + size_t(std::max(col, 0)), cells_.size());
    for (size_t i = from; i < cells_.size(); ++i) text::assign(cells_[i], QStringView());
}

void GridCells::clearRow(int32_t row, int32_t col) {
    // Each cell goes through the checked operator(), so a row outside the grid raises run-time
    // error 9 whenever col is below the column count.
    for (; col < cols_; ++col) text::assign((*this)(row, col), QStringView());
}

void GridCells::outOfRange() { vb::raise(vb::err::SubscriptOutOfRange); }

namespace {

bool isDate(const db::CellView& v) {
    return v.kind == db::CellView::Kind::Date || v.kind == db::CellView::Kind::DateTime;
}

}  // namespace

const cols::Column& trimmedText() {
    // A nameless text column, built once on first use, that serves only to read a value as trimmed
    // text.
    static const cols::Column column(QString(), QString(), cols::Kind::Text);
    return column;
}

void putDay(QString& cell, const db::Field& f) {
    const db::CellView v = f.cell();
    if (v.kind == db::CellView::Kind::Null) return text::assign(cell, QStringView());
    // When assignDate declines the day, control falls through to the converted value below.
    if (isDate(v) && text::assignDate(cell, QDate::fromJulianDay(v.whole))) return;
    // The dates come as dates; only a text that a date column of the embedded database holds
    // and that is no date comes as text, shown as it is.
    const QVariant value = f.value();
    if (modSysIni::isNullValue(value)) return text::assign(cell, QStringView());
    if (value.metaType().id() != QMetaType::QDateTime && value.metaType().id() != QMetaType::QDate)
        return text::assign(cell, vb::Trim(value.toString()));
    const QDate d = value.toDate();
    // The fallback when assignDate declines a real date.
    if (!text::assignDate(cell, d)) text::assign(cell, d.toString(QStringLiteral("yyyy/MM/dd")));
}

bool dayOf(const db::Field& f, QDate& day) {
    const db::CellView v = f.cell();
    if (isDate(v)) {
        day = QDate::fromJulianDay(v.whole);
        return true;
    }
    const QVariant value = f.value();
    if (modSysIni::isNullValue(value)) return false;
    if (value.metaType().id() == QMetaType::QDateTime) {
        day = value.toDateTime().date();
    } else if (value.metaType().id() == QMetaType::QDate) {
        day = value.toDate();
    } else {
        const QString s = cols::readLenient<QString>(trimmedText(), value);
        // Only the part before the first space is parsed; a text that does not parse leaves day
        // invalid and still returns true.
        day = QDate::fromString(s.section(u' ', 0, 0), QStringLiteral("yyyy/M/d"));
    }
    return true;
}

QStringView textOf(const db::Field& f, QString& held) {
    const db::CellView v = f.cell();
    // The view points into the field's current value, so it is valid only until the result moves
    // on.
    if (v.kind == db::CellView::Kind::Text) return v.text;
    held = TableCore::sNullToStr(f.value());
    return held;
}

}  // namespace tables
