/*
 * Reads and writes single settings values; each call opens its own CRegWrap on the settings key
 * under HKEY_CURRENT_USER, so no state is held between calls.
 */
#include "app/AppSettings.h"

#include "foundation/RegWrap.h"

DWORD CAppSettings::GetDWORD(const char* name, DWORD dwDefault)
{
    // Preset, so that a read which stores nothing still returns the default.
    DWORD value = dwDefault;
    CRegWrap(kSettingsKey, HKEY_CURRENT_USER).ReadDWORD(name, &value, dwDefault);
    return value;
}

std::string CAppSettings::GetString(const char* name, const std::string& strDefault)
{
    // Starts empty, unlike the numbers: the default reaches the caller only through ReadString.
    std::string value;
    CRegWrap(kSettingsKey, HKEY_CURRENT_USER).ReadString(name, value, strDefault.c_str());
    return value;
}

double CAppSettings::GetDouble(const char* name, double dDefault)
{
    double value = dDefault;
    CRegWrap(kSettingsKey, HKEY_CURRENT_USER).ReadDouble(name, &value, dDefault);
    return value;
}

void CAppSettings::SetDWORD(const char* name, DWORD value)
{
    CRegWrap(kSettingsKey, HKEY_CURRENT_USER).WriteDWORD(name, value);
}

void CAppSettings::SetString(const char* name, const std::string& value)
{
    CRegWrap(kSettingsKey, HKEY_CURRENT_USER).WriteString(name, value.c_str());
}

void CAppSettings::SetDouble(const char* name, double value)
{
    CRegWrap(kSettingsKey, HKEY_CURRENT_USER).WriteDouble(name, value);
}
