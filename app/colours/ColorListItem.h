#pragma once
// One named display colour of a scheme: the string id of its name (also its identity), the
// current colour and the default colour.
#include "foundation/Types.h"
#include "resources/StringIds.h"

class CColorListItem
{
public:
    // One row of the table of default colours.
    struct Entry
    {
        UINT nNameID;
        COLORREF crDefault;
    };

    CColorListItem() = default;
    explicit CColorListItem(const Entry& entry)
        : m_nNameID(entry.nNameID), m_crColour(entry.crDefault), m_crDefault(entry.crDefault)
    {
    }
    virtual ~CColorListItem() = default;

    bool operator==(const CColorListItem& other) const
    {
        return m_nNameID == other.m_nNameID && m_crColour == other.m_crColour && m_crDefault == other.m_crDefault;
    }

    UINT m_nNameID = IDS_UNKNOWN_VALUE;
    COLORREF m_crColour = 0;
    COLORREF m_crDefault = 0;
};
