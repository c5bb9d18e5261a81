// The compiled-in string table: one row per numbered text of the program.
#include "resources/StringTableData.h"

namespace zant::resources
{

const StringRow kStringRows[] = {
#include "StringTableRows.inc"
};

const std::size_t kStringRowCount = sizeof(kStringRows) / sizeof(kStringRows[0]);

} // namespace zant::resources
