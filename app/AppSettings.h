#pragma once
// The program's settings values under the settings key "Software\Orvin\Orvin VIDOZ9i\Settings",
// read with a default and written, through the settings store.
#include "foundation/RegWrap.h"
#include "foundation/Types.h"

#include <string>

class CAppSettings
{
public:
    static constexpr const char* kSettingsKey = kZantSettingsKey;

    static DWORD GetDWORD(const char* name, DWORD dwDefault);
    static std::string GetString(const char* name, const std::string& strDefault);
    static double GetDouble(const char* name, double dDefault);
    static void SetDWORD(const char* name, DWORD value);
    static void SetString(const char* name, const std::string& value);
    static void SetDouble(const char* name, double value);
    // The full key path of a subkey of the settings key.
    static std::string SubKey(const std::string& subkey) { return std::string(kSettingsKey) + "\\" + subkey; }
};
