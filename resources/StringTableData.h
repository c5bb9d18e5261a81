#pragma once
#include <cstddef>

namespace zant::resources
{

// One numbered text. Texts are Windows-1252 bytes, as the files of the program hold them.
struct StringRow
{
    unsigned int id;
    const char* text;
};

extern const StringRow kStringRows[];
extern const std::size_t kStringRowCount;

} // namespace zant::resources
