#pragma once
// The cells of the last patient list read (gGridData) and its two counts. The list reads of
// the patient table class fill them; the calling screen reads them and sizes the reserve
// gnGridColAdd before the read. Indexed (row, column), both from 0.

#include <QString>
#include <cstdint>
#include <vector>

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

}  // namespace tables

inline tables::GridCells gGridData;
inline int32_t gnGridColCnt = 0;  // configured columns of the last list read
inline int32_t gnGridColAdd = 0;  // columns the caller reserves behind them (13 or more)
