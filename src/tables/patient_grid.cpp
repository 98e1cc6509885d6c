#include "tables/patient_grid.h"

#include <algorithm>

#include "platform/text/in_place.h"
#include "platform/vb/runtime_error.h"

namespace tables {

void GridCells::redim(int32_t lastRow, int32_t lastCol) {
    rows_ = lastRow < 0 || lastCol < 0 ? 0 : lastRow + 1;
    cols_ = rows_ == 0 ? 0 : lastCol + 1;
    cells_.assign(size_t(rows_) * size_t(cols_), QString());
}

void GridCells::reshape(int32_t lastRow, int32_t lastCol) {
    rows_ = lastRow < 0 || lastCol < 0 ? 0 : lastRow + 1;
    cols_ = rows_ == 0 ? 0 : lastCol + 1;
    cells_.resize(size_t(rows_) * size_t(cols_));
}

void GridCells::clearFrom(int32_t row, int32_t col) {
    const size_t from = std::min(
        size_t(std::max(row, 0)) * size_t(cols_) + size_t(std::max(col, 0)), cells_.size());
    for (size_t i = from; i < cells_.size(); ++i) text::assign(cells_[i], QStringView());
}

void GridCells::outOfRange() { vb::raise(vb::err::SubscriptOutOfRange); }

}  // namespace tables
