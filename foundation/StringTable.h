#pragma once
// The numbered texts of the program. Every user-visible text has a number; a language file
// may replace any of them by number.
#include "foundation/Types.h"

#include <map>
#include <string>

class CStringTable
{
public:
    // The text of id: the language file's when it has one, else the built-in one, else "".
    static std::string Load(UINT id);
    // True when the built-in table or the language file holds id.
    static bool Has(UINT id);

    // Replaces texts by number (a language file); an empty map restores the built-in texts.
    static void SetOverrides(std::map<UINT, std::string> overrides);
};

// Shorthand used throughout: the text of a string-table id.
inline std::string LoadStr(UINT id) { return CStringTable::Load(id); }
