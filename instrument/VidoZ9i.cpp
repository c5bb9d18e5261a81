/*
 * Supplies this model's display name from string table entry 806.
 */
#include "instrument/VidoZ9i.h"

#include "foundation/StringTable.h"

std::string CVidoZ9i::GetModelName() const
{
    return LoadStr(806);
}
