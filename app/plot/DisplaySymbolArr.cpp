/*
 * Assigns one marker list to another by clearing the target and appending copies.
 */
#include "app/plot/DisplaySymbolArr.h"

CDisplaySymbolArr& CDisplaySymbolArr::operator=(const CDisplaySymbolArr& other)
{
    if (this != &other)
    {
        clear();
        insert(end(), other.begin(), other.end());
    }
    return *this;
}
