/*
 * Holds the edit rights as an array of flags and moves them to and from the application settings.
 * Position ties it together: a name's index in the table is its flag's index, so loading, saving
 * and lookup by name walk both arrays in step. Flags start at zero, so nothing is granted until
 * they are set or loaded.
 */
#include "app/settings/OperatorPermissions.h"

#include "app/AppSettings.h"

#include <cstring>

// Must keep the order of the Flag enum; a name out of place would load and save another right's
// value.
const char* const COperatorPermissions::kValueNames[kFlagCount] = {
    "OpEditDescription",   "OpEditLayer",     "OpEditImpedance",        "OpEditTestTo", "OpEditTestFrom",
    "OpEditProbeLength",   "OpEditUnits",     "OpEditLossCompensation", "OpEditVp",     "OpEditTestMethod",
    "OpEditProbenChannel", "OpEditTolerance", "OpEditVerticalScale",    "OpEditGroup",  "OpEditBackCrosstalk",
    "OpEditDisplayWidth",  "OpEditLPE",       "OpEditAutorunNext",
};

void COperatorPermissions::SetAll(BOOL value)
{
    m_Flags.fill(value ? 1u : 0u);
}

BOOL COperatorPermissions::HasRestrictions() const
{
    for (DWORD f : m_Flags)
        if (f == 0)
            return TRUE;
    return FALSE;
}

void COperatorPermissions::Load()
{
    for (int i = 0; i < kFlagCount; ++i)
        m_Flags[static_cast<std::size_t>(i)] =
            CAppSettings::GetDWORD(kValueNames[i], m_Flags[static_cast<std::size_t>(i)]);
}

void COperatorPermissions::Save() const
{
    for (int i = 0; i < kFlagCount; ++i)
        CAppSettings::SetDWORD(kValueNames[i], m_Flags[static_cast<std::size_t>(i)]);
}

BOOL COperatorPermissions::Grants(const char* valueName) const
{
    for (int i = 0; i < kFlagCount; ++i)
        if (std::strcmp(kValueNames[i], valueName) == 0)
            return m_Flags[static_cast<std::size_t>(i)] != 0 ? TRUE : FALSE;
    return FALSE;
}
