#pragma once
// One test group of a board: a name and the largest impedance spread allowed between the
// mean impedances of the group's tests. A group with limit 0.0 and no name is empty.
#include "foundation/Types.h"

#include <string>

class CArchive;

class CZSpread
{
public:
    // The version of the group record this program writes.
    static constexpr double kVersion = 1.0;

    CZSpread() = default;
    // Copies name and limit; the version stays this object's own.
    CZSpread(const CZSpread& other);
    CZSpread& operator=(const CZSpread& other);

    // TRUE when the names differ ignoring case or the limits differ (exact comparison).
    BOOL operator!=(const CZSpread& other) const;

    void Clear();
    BOOL IsEmpty() const;

    // The group record: version, name, limit. Loading throws CArchiveException on a version
    // it does not know or a short record, and then leaves the group as it was.
    void Serialize(CArchive& ar);

    std::string m_strName;
    double m_dSpreadLimit = 0.0; // ohms
    double m_dVersion = kVersion;
};
