#include "app/document/DatalogUpgrade.h"

#include "app/document/DatalogLine.h"
#include "foundation/Numbers.h"
#include "model/TestSetup.h"

#include <algorithm>
#include <string_view>

namespace
{

using Step = void (*)(std::string& line);

void Append(std::string& line, const char* value, int n)
{
    CDatalogLine::AppendFields(line, value, n);
}

// 1.91: lines of that release could carry extra fields from field 56 on; a line keeps 57.
// (Field numbers of the older layouts are those of the layout the step reads, not of the
// current record; only where a step's result lands on the current layout does it name the
// current fields.)
constexpr int kFieldsOf191 = 57;
constexpr int kFirstExtraOf191 = 56;

void TrimTo57(std::string& line)
{
    const auto count = static_cast<int>(
        std::count(line.begin() + std::min<std::size_t>(1, line.size()), line.end(), CDatalogLine::kSeparator));
    if (count > kFieldsOf191)
        CDatalogLine::RemoveFields(line, kFirstExtraOf191, count - kFieldsOf191);
}

void To20(std::string& line)
{
    CDatalogLine::RemoveFields(line, 53, 1);
    CDatalogLine::RemoveFields(line, 46, 1);
    CDatalogLine::RemoveFields(line, 40, 1);
    Append(line, "0", 2);
    Append(line, "0.00", 6);
}

// 17.05 adds loss method, structure number, intermediate band switch and three pairs of
// intermediate limits. The structure number is the default of the test's type: the old
// record's Structure field holds the test type minus one, so type 1 (single ended) is 11.
void To1705(std::string& line)
{
    const int nStructure = zant::AtoI(std::string(CDatalogLine::FieldView(line, CDatalogUpgrade::kStructureField)));
    const bool bSingleEnded = nStructure == TypeSingleEnded - 1;
    Append(line, "0", 1);
    Append(line, bSingleEnded ? "11" : "111", 1);
    Append(line, "0", 1);
    for (int i = 0; i < 3; ++i)
    {
        Append(line, "10.0", 1);
        Append(line, "12.0", 1);
    }
}

// 17.1 adds the common-mode impedance, made as a new record makes it: half the old record's
// even-mode value, at most the open-line ceiling.
void To171(std::string& line)
{
    const double dEven = zant::AtoF(std::string(CDatalogLine::FieldView(line, CDatalogUpgrade::kEvenModeField)));
    Append(line, zant::Format("%2.2f", CDatalogLine::CommonModeOhms(dEven)).c_str(), 1);
}

// 21.11: the removals are fields of the 18.05 layout.
void To2111(std::string& line)
{
    CDatalogLine::RemoveFields(line, 76, 1);
    CDatalogLine::RemoveFields(line, 69, 4);
    CDatalogLine::RemoveFields(line, 60, 4);
    CDatalogLine::RemoveFields(line, 58, 1);
    CDatalogLine::RemoveFields(line, 52, 1);
    // The line now has the current layout up to the two fields it gains, which become the
    // current record's fields LPEEnable and LPERegressionStart.
    using namespace DatalogField;
    CDatalogLine::InsertFieldAt(line, "0.0", RawField(LPEEnable) - 1);
    CDatalogLine::InsertFieldAt(line, "0.0", RawField(LPERegressionStart) - 1);
}

struct UpgradeStep
{
    double m_dBelow;
    Step m_pStep;
};

const UpgradeStep kSteps[] = {
    {1.2, [](std::string& l) { Append(l, "", 5); }},
    {1.3, [](std::string& l) { Append(l, "0.00", 2); }},
    {1.4, [](std::string& l) { Append(l, "  ", 1); }},
    {1.5, [](std::string& l) { Append(l, "0.00", 1); }},
    {1.6, [](std::string& l) { Append(l, "0.00", 1); }},
    {1.8,
     [](std::string& l)
     {
         Append(l, "-1.0", 1);
         Append(l, "0", 1);
     }},
    {1.9,
     [](std::string& l)
     {
         Append(l, "0.000", 1);
         Append(l, "0", 1);
     }},
    {1.91, TrimTo57},
    {2.0, To20},
    {14.11, [](std::string& l) { Append(l, "0.00", 4); }},
    {15.01, [](std::string&) {}},
    {17.05, To1705},
    {17.1, To171},
    {18.05, [](std::string& l) { Append(l, "0.00", 2); }},
    {21.11, To2111},
};

} // namespace

void CDatalogUpgrade::UpgradeLine(std::string& line, double dFromVersion)
{
    if (line.empty())
        return;
    for (const UpgradeStep& step : kSteps)
    {
        if (dFromVersion < step.m_dBelow)
            step.m_pStep(line);
    }
}
