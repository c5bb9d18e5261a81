#pragma once
// The edit rights of one access level: one flag per field group of a test setup, kept in the
// settings as "OpEdit" followed by the group's name.
#include "foundation/Types.h"

#include <array>

class COperatorPermissions
{
public:
    enum Flag : int
    {
        EditDescription,
        EditLayer,
        EditImpedance,
        EditTestTo,
        EditTestFrom,
        EditProbeLength,
        EditUnits,
        EditLossCompensation,
        EditVp,
        EditTestMethod,
        EditProbenChannel,
        EditTolerance,
        EditVerticalScale,
        EditGroup,
        EditBackCrosstalk,
        EditDisplayWidth,
        EditLPE,
        EditAutorunNext,
        kFlagCount
    };

    // The settings value of each flag, in flag order.
    static const char* const kValueNames[kFlagCount];

    COperatorPermissions() = default;
    virtual ~COperatorPermissions() = default;

    void SetAll(BOOL value);
    // TRUE when any right is withheld.
    BOOL HasRestrictions() const;
    // Reads the flags; a missing value keeps its flag.
    void Load();
    void Save() const;
    // The flag of a settings value name ("OpEditTestTo"); FALSE for an unknown name.
    BOOL Grants(const char* valueName) const;

    std::array<DWORD, kFlagCount> m_Flags{};
};
