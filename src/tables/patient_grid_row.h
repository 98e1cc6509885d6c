#pragma once
// The row filler of the configurable patient list and of the general search: the configured
// cells of a row, then an empty one and the thirteen fixed cells, from the current row of the
// list's result into gGridData.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/db/ado.h"
#include "tables/patient_list_texts.h"

namespace tables {

// How the configured cells and the thirteen fixed ones of a row are filled, worked out once
// per read from the result's fields. A row is written whole, every cell in turn (the
// gGridData.reshape contract): the cells between and behind the two groups are emptied.
class GridRow {
public:
    // `positions`: the result position of each configured cell (-1: the line added no item,
    // its cell stays empty). `listTexts`: the list's own texts of the diseases and the
    // frequent-visit plan besides the code texts (the general search shows those cells as the
    // code texts leave them).
    GridRow(db::Recordset& rs, const std::vector<int>& positions, bool listTexts);

    // Row r of gGridData from the current row of the result, every cell of it written.
    void fill(int32_t r);
    // Empties the cells the read did not reach: those after a failure, and the row behind
    // the last that the grid holds.
    void finish();

private:
    enum class Rule { Text, Date, Diseases, Plan, PlanMonth };
    struct Cell {
        db::Field* field = nullptr;  // null: the line added no item, its cell stays empty
        bool missing = false;        // the line's item lies beyond the result's fields
        Rule rule = Rule::Text;
        patientlist::CodeRule code = nullptr;
    };

    void write(QString& cell, const Cell& c);
    void diseases(QString& cell);

    std::vector<Cell> cells_;
    std::array<db::Field*, 13> fixed_{};
    std::array<db::Field*, 7> flags_{};
    QString other_;              // the diseases' own text of the current row
    QString month_;              // the plan's month of the current row
    int32_t row_ = 0, col_ = 0;  // the next cell to write
};

}  // namespace tables
