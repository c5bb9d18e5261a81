#pragma once
// The settings a station starts with, written as the settings store's export text (the
// REGEDIT4 form the program reads its per-user settings from): one key, the program's settings
// key, with whole-number and text values.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace zant::e2e
{

class CStationSettings
{
public:
    void Set(const std::string& name, std::uint32_t value) { m_mapValues[name] = value; }
    void Set(const std::string& name, const std::string& value) { m_mapValues[name] = value; }
    void Set(const std::string& name, const char* value) { m_mapValues[name] = std::string(value); }
    void Remove(const std::string& name) { m_mapValues.erase(name); }

    // The export text, lines ended by CR LF.
    std::string Text() const;
    // Writes the text to path. False when it cannot be written.
    bool Write(const std::string& path) const;

private:
    std::map<std::string, std::variant<std::uint32_t, std::string>> m_mapValues;
};

} // namespace zant::e2e
