#pragma once
// The cells of the last patient list read (gGridData) and its two counts. The list reads of
// the patient table class fill them; the calling screen reads them and sizes the reserve
// gnGridColAdd before the read. Indexed (row, column), both from 0.

#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "foundation/column_list.h"
#include "platform/db/ado.h"
#include "platform/text/in_place.h"

namespace tables {

class GridCells {
public:
    // Erases every cell and makes rows 0 to lastRow and columns 0 to lastCol, all empty.
    void redim(int32_t lastRow, int32_t lastCol);
    void erase() { redim(-1, -1); }
    // As redim, for a reader that then writes every cell, row by row and each row from its
    // first column, and ends with clearFrom where it stopped: until written, the cells keep
    // the texts of before, and their buffers, into which text::assign writes without
    // allocating.
    void reshape(int32_t lastRow, int32_t lastCol);
    // Empties every cell from (row, col) on, to the end of the last row.
    void clearFrom(int32_t row, int32_t col);
    // Empties the cells of `row` from `col` to its last column.
    void clearRow(int32_t row, int32_t col);
    // The number of rows and columns (one more than the last index).
    int32_t rows() const { return rows_; }
    int32_t cols() const { return cols_; }
    // A cell; an index outside the array raises run-time error 9.
    QString& operator()(int32_t row, int32_t col) { return cells_[at(row, col)]; }
    const QString& operator()(int32_t row, int32_t col) const { return cells_[at(row, col)]; }

private:
    size_t at(int32_t row, int32_t col) const {
        if (row < 0 || col < 0 || row >= rows_ || col >= cols_) outOfRange();
        return size_t(row) * size_t(cols_) + size_t(col);
    }
    [[noreturn]] static void outOfRange();
    std::vector<QString> cells_;
    int32_t rows_ = 0;
    int32_t cols_ = 0;
};

// The list cells' writers. Each writes into the cell's own buffer (text::assign), so that a
// list read again allocates nothing for the cells it writes over, and takes a field's value as
// the result keeps it where it can, without a QVariant between the two.

// A text (a label, or the empty text).
inline void put(QString& cell, QStringView text) { text::assign(cell, text); }
// The column a list cell reads a text as: trimmed at both ends, Null empty.
const cols::Column& trimmedText();
// A field's text, trimmed at both ends as the column lists read a text: Null empty, a text
// (the result's own copy where there is nothing to cut), a whole number in decimal, a date as
// "yyyy/mm/dd" (with " h:mm:ss" when it has a time of day), anything else as it converts.
// (Inline: the lists write every cell through it.)
inline void put(QString& cell, const db::Field& f) {
    const db::CellView v = f.cell();
    switch (v.kind) {
        case db::CellView::Kind::Null:
            return text::assign(cell, QStringView());
        case db::CellView::Kind::Text: {
            QStringView t = v.text;
            while (!t.isEmpty() && t.front() == u' ') t = t.sliced(1);
            while (!t.isEmpty() && t.back() == u' ') t.chop(1);
            if (t.size() == v.text.size())
                cell = v.sharedText();
            else
                text::assign(cell, t);
            return;
        }
        case db::CellView::Kind::Whole:
            return text::assignNumber(cell, v.whole);
        default:
            if (!cols::readView(cell, trimmedText(), v))
                cell = cols::readLenient<QString>(trimmedText(), f.value());
    }
}
// A whole number in decimal.
inline void putNumber(QString& cell, int64_t n) { text::assignNumber(cell, n); }
// A field's date as "yyyy/mm/dd" (its time of day left out), Null empty; a value that is no
// date, its text trimmed.
void putDay(QString& cell, const db::Field& f);
// A field's date: a date value's day, or that of a text "yyyy/m/d[ …]" (invalid for a text
// that is none); false for Null.
bool dayOf(const db::Field& f, QDate& day);
// The field's text where the result holds one, without a copy; anything else read as the Null
// converter reads it (sNullToStr) into `held`, and that.
QStringView textOf(const db::Field& f, QString& held);

}  // namespace tables

inline tables::GridCells gGridData;
inline int32_t gnGridColCnt = 0;  // configured columns of the last list read
inline int32_t gnGridColAdd = 0;  // columns the caller reserves behind them (13 or more)
