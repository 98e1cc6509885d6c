#include "tables/patient_grid.h"

#include "platform/vb/runtime_error.h"

namespace tables {

void GridCells::redim(int32_t lastRow, int32_t lastCol) {
    rows_ = lastRow < 0 || lastCol < 0 ? 0 : lastRow + 1;
    cols_ = rows_ == 0 ? 0 : lastCol + 1;
    cells_.assign(size_t(rows_) * size_t(cols_), QString());
}

size_t GridCells::at(int32_t row, int32_t col) const {
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_) vb::raise(vb::err::SubscriptOutOfRange);
    return size_t(row) * size_t(cols_) + size_t(col);
}

QString& GridCells::operator()(int32_t row, int32_t col) { return cells_[at(row, col)]; }
const QString& GridCells::operator()(int32_t row, int32_t col) const {
    return cells_[at(row, col)];
}

}  // namespace tables
