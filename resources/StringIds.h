#pragma once
// The named ids of the string table: one constant per row of resources/strings/*.inc, made
// from the same rows, so a name always means the text the table holds under its number.
//   LoadStr(IDS_READ_ONLY)
namespace zant::strings
{

enum StringId : unsigned int
{
#define ZSTR(name, id, text) name = id,
#include "StringTableRows.inc"
#undef ZSTR
};

} // namespace zant::strings

using namespace zant::strings;
