#include "tables/column_lists.h"

#include "foundation/typRiyousha.h"

namespace tables {

std::vector<const cols::ColumnList*> allColumnLists() {
    return {
        &typRiyousha::columns(),
    };
}

}  // namespace tables
