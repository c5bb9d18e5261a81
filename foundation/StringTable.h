#pragma once
// The numbered texts of the program. Every user-visible text has a number; a language file
// may replace any of them by number.
#include "foundation/Types.h"

#include <map>
#include <string>
#include <vector>

class CStringTable
{
public:
    // The text of id: the language file's when it has one, else the built-in one, else "".
    static std::string Load(UINT id);
    // True when the built-in table or the language file holds id.
    static bool Has(UINT id);

    // Replaces texts by number (a language file); an empty map restores the built-in texts.
    // Many texts are printf patterns: a replacement whose conversions (%d, %s, ...) differ
    // from the built-in text's is dropped, so a faulty translation can never misformat or
    // crash. Returns the ids that were dropped.
    static std::vector<UINT> SetOverrides(std::map<UINT, std::string> overrides);

    // The printf conversions of a text in order ("%5.2f|%s" gives "fs"); "%%" is none.
    static std::string ConversionsOf(const std::string& text);
};

// Shorthand used throughout: the text of a string-table id.
inline std::string LoadStr(UINT id) { return CStringTable::Load(id); }
