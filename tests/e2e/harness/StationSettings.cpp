/*
 * Turns the map of named values into registry export text and writes it to a file. Text builds the
 * whole export in memory, in the map's name order, and Write puts it out in one piece.
 */
#include "tests/e2e/harness/StationSettings.h"

#include "foundation/Numbers.h"
#include "foundation/RegWrap.h"

#include <fstream>

namespace zant::e2e
{

namespace
{

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        // Backslashes and quotes get a backslash in front, so a\b is written as "a\\b".
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string CStationSettings::Text() const
{
    std::string out = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\";
    out += kZantSettingsKey;
    out += "]\r\n";
    for (const auto& [name, value] : m_mapValues)
    {
        out += Quoted(name) + "=";
        // Numbers become eight hexadecimal digits: 5025 gives dword:000013a1.
        if (const auto* n = std::get_if<std::uint32_t>(&value))
            out += zant::Format("dword:%08x", static_cast<unsigned>(*n));
        else
            out += Quoted(std::get<std::string>(value));
        out += "\r\n";
    }
    return out;
}

bool CStationSettings::Write(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string text = Text();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a late write error still shows in the result.
    file.close();
    return static_cast<bool>(file);
}

} // namespace zant::e2e
