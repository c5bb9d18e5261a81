// The compiled-in string table: one row per numbered text of the program.
#include "resources/StringTableData.h"

namespace zant::resources
{

const StringRow kStringRows[] = {
#define ZSTR(name, id, text) {id, text},
#include "StringTableRows.inc"
#undef ZSTR
};

const std::size_t kStringRowCount = sizeof(kStringRows) / sizeof(kStringRows[0]);

} // namespace zant::resources
