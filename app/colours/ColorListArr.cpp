/*
 * Keeps a list of colours, each tied to a string id, and moves it between the registry and text
 * files. LoadFromRegistry builds the items from the default table, while FromText only recolours
 * items already present, so a load has to come before an import. The texts of the string table
 * serve as keys in both stores, so colours are found again only under the same texts. Importing
 * changes the list in memory; SaveToRegistry is a separate step.
 */
#include "app/colours/ColorListArr.h"

#include "app/AppSettings.h"
#include "foundation/FilePath.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/OrvinDebugTextFile.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/TextEncoding.h"
#include "resources/StringIds.h"
#include "platform/AtomicFile.h"

#include <filesystem>

namespace
{

// The path the operator means: asked for when the given one does not name a file fully.
bool ResolveSchemePath(const char* path, bool bOpen, std::string& out)
{
    // A null path counts as empty and so leads to the file picker; an empty result from the picker
    // is taken as a cancel.
    const CFilePath given(path ? path : "");
    if (given.IsComplete() && !given.m_strFname.empty() && !given.m_strExt.empty())
    {
        out = given.GetPath();
        return true;
    }
    const CFilePath chosen = CFilePath::BrowseForFile(
        bOpen ? TRUE : FALSE, LoadStr(bOpen ? IDS_IMPORT_COLOUR_SCHEME : IDS_EXPORT_COLOUR_SCHEME).c_str(), "txt", nullptr, nullptr);
    out = chosen.GetPath();
    return !out.empty();
}

} // namespace

// Built once, on first use. The order matters, including 728 ahead of 727, because IsEqual
// compares schemes position by position. The ids matter too: their texts name the registry values
// and the lines of scheme files.
const std::vector<CColorListItem::Entry>& CColorListArr::DefaultTable()
{
    static const std::vector<CColorListItem::Entry> table = {
        {725, RGB(0, 255, 0)},   {726, RGB(255, 0, 0)},     {728, RGB(204, 102, 51)},  {727, RGB(157, 157, 0)},
        {711, RGB(0, 0, 0)},     {712, RGB(255, 255, 0)},   {713, RGB(0, 0, 0)},       {714, RGB(255, 255, 0)},
        {715, RGB(0, 0, 0)},     {716, RGB(255, 255, 0)},   {717, RGB(255, 255, 255)}, {718, RGB(255, 0, 0)},
        {719, RGB(0, 255, 0)},   {720, RGB(0, 0, 255)},     {721, RGB(255, 255, 0)},   {722, RGB(255, 0, 255)},
        {723, RGB(0, 255, 255)}, {724, RGB(128, 128, 128)}, {772, RGB(204, 102, 51)},  {773, RGB(128, 128, 128)},
    };
    return table;
}

std::string CColorListArr::SchemeSubkey(const std::string& name)
{
    return std::string(kSchemesKey) + "\\" + name;
}

// A null or empty subkey means the default one. Appending to a list that is already loaded adds a
// second item for each id, and FindById then returns the earlier one.
void CColorListArr::LoadFromRegistry(const char* subkey, bool bAppend)
{
    if (!bAppend)
        clear();
    CRegWrap reg(CAppSettings::SubKey(subkey && *subkey ? subkey : kDefaultSubkey).c_str(), HKEY_CURRENT_USER);
    for (const CColorListItem::Entry& e : DefaultTable())
    {
        CColorListItem item(e);
        reg.ReadColour(LoadStr(e.nNameID).c_str(), &item.m_crColour, e.crDefault);
        push_back(item);
    }
}

void CColorListArr::SaveToRegistry(const char* subkey) const
{
    const std::string sub = subkey && *subkey ? subkey : kDefaultSubkey;
    // The scheme's own key is written anew; nothing outside it is touched.
    const std::size_t cut = sub.rfind('\\');
    // The key is split at its last backslash so that the leaf can be deleted through its parent:
    // "ClrScheme\Night" gives parent "ClrScheme" and leaf "Night", while "Colours" has no parent
    // and is deleted directly below the settings key.
    const std::string parent = cut == std::string::npos ? std::string() : sub.substr(0, cut);
    const std::string leaf = cut == std::string::npos ? sub : sub.substr(cut + 1);
    CRegWrap(parent.empty() ? CAppSettings::kSettingsKey : CAppSettings::SubKey(parent).c_str(), HKEY_CURRENT_USER)
        .DeleteKey(leaf.c_str());
    CRegWrap reg(CAppSettings::SubKey(sub).c_str(), HKEY_CURRENT_USER);
    for (const CColorListItem& item : *this)
        reg.WriteColour(LoadStr(item.m_nNameID).c_str(), item.m_crColour);
}

std::string CColorListArr::ToText() const
{
    std::string text = LoadStr(IDS_ZANT32_COLOUR_SCHEME) + "\r\n";
    text += zant::Format("%s - %s", LoadStr(IDS_ORVIN_VIDOZ9I).c_str(), CFileVersionInfo().GetProductVersion().c_str()) + "\r\n";
    text += "\r\n";
    for (const CColorListItem& item : *this)
    {
        const std::string name = "[" + LoadStr(item.m_nNameID) + "]";
        const std::string colour = zant::Format("%u,%u,%u", GetRValue(item.m_crColour), GetGValue(item.m_crColour),
                                                GetBValue(item.m_crColour));
        // A bracketed name longer than 40 characters is not cut; it only moves the tab to the
        // right, which FromText tolerates because it looks for the bracket and not for a column.
        text += zant::Format("%-40s\t%s", name.c_str(), colour.c_str()) + "\r\n";
    }
    return text;
}

void CColorListArr::FromText(const std::string& text)
{
    for (CColorListItem& item : *this)
    {
        // The brackets are part of the key so that a name which is the beginning of a longer one
        // does not match the longer one's line.
        const std::string key = "[" + LoadStr(item.m_nNameID) + "]";
        item.m_crColour = item.m_crDefault;
        std::size_t pos = 0;
        while (pos < text.size())
        {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            if (line.find(key) == std::string::npos)
                continue;
            // The first line holding the key wins. The colour is what follows the first ']', and
            // trimming removes the padding, the tab and the '\r' left by splitting at '\n', so
            // both kinds of line ending are read.
            item.m_crColour = ParseColour(zant::platform::Trim(line.substr(line.find(']') + 1), " \t\r\n"));
            break;
        }
    }
}

bool CColorListArr::ImportFromFile(const char* path)
{
    std::string file;
    if (!ResolveSchemePath(path, true, file))
        return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(CFilePath::NativePath(file), ec);
    std::string bytes;
    // The size is tested before reading, so a file above 1 MiB is never loaded. The list is
    // untouched until the whole file has been read; each failure here shows the same message.
    if (ec || size > kMaxFileBytes || zant::platform::ReadWholeFile(CFilePath::NativePath(file), bytes) != 0)
    {
        CPrompt::Message(zant::Format(LoadStr(IDS_FAILED_TO_OPEN_SCHEME_FILE).c_str(), file.c_str()), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    FromText(bytes);
    return true;
}

bool CColorListArr::ExportToFile(const char* path) const
{
    std::string file;
    if (!ResolveSchemePath(path, false, file))
        return false;
    if (zant::platform::WriteFileAtomically(CFilePath::NativePath(file), ToText()) != 0)
    {
        CPrompt::Message(zant::Format(LoadStr(IDS_FAILED_TO_OPEN_SCHEME_FILE).c_str(), file.c_str()), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CColorListArr::IsEqual(const CColorListArr& other) const
{
    // The sizes must be compared first: std::equal is given no end for the other list and would
    // run past a shorter one.
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

// The pointer refers into the vector itself, so it must not be kept across a load or anything else
// that adds or removes items.
const CColorListItem* CColorListArr::FindById(UINT nameId) const
{
    for (const CColorListItem& item : *this)
        if (item.m_nNameID == nameId)
            return &item;
    return nullptr;
}

CColorListItem* CColorListArr::FindById(UINT nameId)
{
    return const_cast<CColorListItem*>(static_cast<const CColorListArr*>(this)->FindById(nameId));
}

COLORREF CColorListArr::ParseColour(const std::string& text)
{
    const std::size_t c1 = text.find(',');
    const std::size_t c2 = c1 == std::string::npos ? std::string::npos : text.find(',', c1 + 1);
    const std::string r = text.substr(0, c1);
    // Without a second comma the count is huge and substr stops at the end of the text, so "10,20"
    // gives green 20 and an empty blue part, which becomes 0.
    const std::string g = c1 == std::string::npos ? std::string() : text.substr(c1 + 1, c2 - c1 - 1);
    const std::string b = c2 == std::string::npos ? std::string() : text.substr(c2 + 1);
    // The mask wraps large numbers instead of limiting them: "12,300,7" gives green 44, not 255.
    auto part = [](const std::string& s) { return static_cast<unsigned>(zant::AtoI(s.c_str())) & 0xFFu; };
    return RGB(part(r), part(g), part(b));
}
