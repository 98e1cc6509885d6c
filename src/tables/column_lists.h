#pragma once
// Every table declaration of the system, for the check that holds each against the table
// the database has. A new table class adds its record's list here.

#include <vector>

#include "foundation/column_list.h"

namespace tables {

std::vector<const cols::ColumnList*> allColumnLists();

}  // namespace tables
