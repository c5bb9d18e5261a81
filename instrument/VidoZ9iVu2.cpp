/*
 * Supplies this model's display name from string table entry 807.
 */
#include "instrument/VidoZ9iVu2.h"

#include "foundation/StringTable.h"

std::string CVidoZ9iVu2::GetModelName() const
{
    return LoadStr(807);
}
