#pragma once
// The plot's marker list. Copying or assigning replaces the target's markers.
#include "app/plot/DisplaySymbol.h"

#include <vector>

class CDisplaySymbolArr : public std::vector<CDisplaySymbol>
{
public:
    CDisplaySymbolArr() = default;
    CDisplaySymbolArr(const CDisplaySymbolArr& other) = default;
    CDisplaySymbolArr& operator=(const CDisplaySymbolArr& other);
    virtual ~CDisplaySymbolArr() = default;

    int GetSize() const { return static_cast<int>(size()); }
    void Add(const CDisplaySymbol& symbol) { push_back(symbol); }
    void RemoveAll() { clear(); }
};
