#pragma once
// A colour scheme: the 20 named display colours, always in the order of the default table.
// Schemes live in the settings as subkeys of "ClrScheme" (one "r,g,b" text value per colour,
// named by the colour's display name) and travel as text files: an ignored first line, the
// program's name and version, an empty line, then "[name]" padded to 40 characters, a tab and
// "r,g,b" per colour.
#include "app/colours/ColorListItem.h"

#include <string>
#include <vector>

class CColorListArr : public std::vector<CColorListItem>
{
public:
    static constexpr const char* kSchemesKey = "ClrScheme"; // below the settings key
    static constexpr const char* kNamesValue = "Scheme";    // the list of scheme names
    static constexpr const char* kDefaultSubkey = "Colours";
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    static const std::vector<CColorListItem::Entry>& DefaultTable();

    // The subkey (below the settings key) of a named scheme: "ClrScheme\<name>".
    static std::string SchemeSubkey(const std::string& name);

    // Unless bAppend the scheme is emptied; then one item per default-table entry, its colour
    // read from the subkey (default: the entry's colour).
    void LoadFromRegistry(const char* subkey, bool bAppend);
    // Replaces the subkey by one value per item.
    void SaveToRegistry(const char* subkey) const;

    // A path that does not name folder, name and extension asks for the file first; a
    // cancelled picker changes nothing. FALSE when nothing was read or written.
    bool ImportFromFile(const char* path);
    bool ExportToFile(const char* path) const;

    // The text of a scheme file, and the colours taken from one (items without a line of
    // their own get their default colour).
    std::string ToText() const;
    void FromText(const std::string& text);

    bool IsEqual(const CColorListArr& other) const;
    const CColorListItem* FindById(UINT nameId) const;
    CColorListItem* FindById(UINT nameId);

    // "r,g,b" read as the settings and the files hold it: split at the first two commas, each
    // part a decimal number cut to its low 8 bits; unreadable numbers are 0.
    static COLORREF ParseColour(const std::string& text);
};
