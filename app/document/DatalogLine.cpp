/*
 * Formats one finished test and its board information as a single text line of "|"-ended fields,
 * then reads, changes and restructures such lines by counting separators. The line is the only
 * form kept: getters cut a piece out of it and convert it, and setters format a value and splice
 * it back in. Everything written through the record writer or the setters is cleaned first,
 * because a stray separator would renumber the fields behind it. The static line operations work
 * on a caller's string instead, where a leading board ID counts as field 1. The editor descriptor
 * is independent of any line and depends on the field number alone.
 */
#include "app/document/DatalogLine.h"

#include "app/document/DatalogInfo.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "model/TestSetup.h"
#include "model/ZSpread.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr char kSep = CDatalogLine::kSeparator;

// Position of the k-th separator (from 1) of text, or npos when it has fewer. One plain walk:
// the fields are short, so a search call per field would cost more than the bytes.
std::size_t NthSeparator(std::string_view text, int k, char separator = kSep)
{
    // Without this test a k of 0 would never count down to a match, and callers rely on npos for
    // field numbers below 1.
    if (k < 1)
        return std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // k drops only at a separator, since the right side is evaluated after a match. With
        // "a|b|c|" and k = 2, index 1 lowers k to 1 and index 3 is returned.
        if (text[i] == separator && --k == 0)
            return i;
    }
    return std::string_view::npos;
}

// The record's fields, each followed by the separator.
class CRecordWriter
{
public:
    // An empty text still writes its separator, so a blank value keeps its place and later fields
    // keep their numbers.
    void Text(std::string_view text)
    {
        m_str += CDatalogLine::CleanFieldText(text);
        m_str += kSep;
    }
    void Int(int value) { Text(zant::Format("%i", value)); }
    void Num(const char* format, double value) { Text(zant::Format(format, value)); }

    std::string m_str;
};

} // namespace

// The text is taken as it is, without cleaning, and null gives an empty record. No board ID is
// split off, so the caller must have removed it.
CDatalogLine::CDatalogLine(const char* text) : m_strText(text != nullptr ? text : "") {}

// Field numbers come purely from the order of the writer calls, so a call added or moved in the
// middle renumbers every field behind it and must be matched by the field constants. The board ID
// stays 0 here.
CDatalogLine::CDatalogLine(const CTestSetup& test, std::span<const CZSpread> groups, const CDatalogInfo& info)
{
    const CTestResult& r = test.m_Result;
    // An untested result has its deviation, odd, even, common-mode and spread status fields
    // written as 0, whatever the result object holds. Mean, maximum and minimum are written
    // unchanged.
    const bool bEvaluated = !r.IsUntested();
    const CZSpread* group = nullptr;
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    // An index outside the span leaves group null, and the record then gets an empty group name,
    // limit 0.00 and spread status 0.
    if (test.m_nGroupSpreadIndex >= 0 && static_cast<std::size_t>(test.m_nGroupSpreadIndex) < groups.size())
        group = &groups[static_cast<std::size_t>(test.m_nGroupSpreadIndex)];

    // Field 8 has two sources: the slope found by the measurement under the normalized method,
    // otherwise the value from the setup. Field 59 stores the method, which tells a reader which
    // of them it is.
    const double dResComp =
        test.m_nLossCompensationMethod == LossNormalized ? r.m_dCompensationSlope : test.m_fLossCompensation;
    // The unit goes into the same field as the number, so this field is text and not a bare
    // number.
    const std::string strProbeLength =
        zant::Format("%2.3f %s", test.m_dProbeLength, CTestSetup::GetUnitString(test.m_nHorizontalUnits, TRUE).c_str());

    CRecordWriter w;
    // Only spares repeated growth of the string; longer records are still written whole.
    w.m_str.reserve(420);
    w.Text(info.m_strStation);                           // 1
    w.Text(test.m_strDescription);                       // 2
    w.Num("%1.2f", test.m_dNominalZ);                    // 3
    w.Text(test.m_strLayer);                             // 4
    w.Num("%2.2f", test.m_dTolPlus);                     // 5
    w.Num("%2.2f", test.m_dTolMinus);                    // 6
    w.Num("%2.2f", test.m_dVP);                          // 7
    w.Num("%1.3f", dResComp);                            // 8
    w.Int(test.m_nTestMethod);                           // 9
    // Stored one lower than in the setup, so type 1 becomes 0 and matches the list positions that
    // the editor descriptor uses for this field.
    w.Int(test.m_nTestType - 1);                         // 10
    w.Int(test.m_nHorizontalUnits);                      // 11
    w.Int(test.m_nVerticalScale);                        // 12
    w.Text(strProbeLength);                              // 13
    w.Num("%2.3f", test.m_dTestFrom);                    // 14
    w.Num("%2.3f", test.m_dTestTo);                      // 15
    w.Int(r.GetStatus());                                // 16
    w.Num("%1.2f", r.m_dMean);                           // 17
    w.Num("%2.2f", bEvaluated ? r.m_dStdDev : 0.0);      // 18
    w.Num("%1.2f", r.m_dMax);                            // 19
    w.Num("%1.2f", r.m_dMin);                            // 20
    w.Num("%2.2f", bEvaluated ? r.m_dOdd : 0.0);         // 21
    w.Num("%2.2f", bEvaluated ? r.m_dEven : 0.0);        // 22
    w.Text(info.m_strBarcode);                           // 23
    w.Text(info.m_strSerialNumber);                      // 24
    w.Text(info.m_strDateCode);                          // 25
    w.Text(info.m_strOperator);                          // 26
    w.Text(info.m_strJobNumber);                         // 27
    w.Text(info.m_strDate);                              // 28
    w.Text(info.m_strTime);                              // 29
    w.Text(info.m_strCustomer);                          // 30
    w.Text(info.m_strBoardType);                         // 31
    w.Text(info.m_strPartNumber);                        // 32
    // Writes one field per array element, so the array's size of four fixes the number of the
    // revision field behind it at 37.
    for (const std::string& value : info.m_strUserValue) // 33 .. 36
        w.Text(value);
    w.Text(info.m_strRevisionNumber);                               // 37
    w.Int(test.m_wfMeasured.m_nSerialNumber);                       // 38
    w.Text(test.GetChannelDigits());                                // 39
    w.Text(group != nullptr ? group->m_strName : std::string());    // 40
    w.Num("%2.2f", group != nullptr ? group->m_dSpreadLimit : 0.0); // 41
    w.Int(group != nullptr && bEvaluated ? r.m_nSpreadStatus : 0);  // 42
    w.Num("%2.2f", test.m_dDifferentialUnbalance);                  // 43
    w.Num("%2.2f", r.m_dUnbalance);                                 // 44
    w.Text(test.FormatHorizontal(test.m_dLossStartDist));           // 45
    w.Num("%2.3f", r.m_dCrosstalk);                                 // 46
    w.Int(test.m_wfMeasured.m_nCalStatus);                          // 47
    w.Text(test.m_wfMeasured.m_strSystem);                          // 48
    w.Num("%2.3f", test.m_dBackCrosstalkLimit);                     // 49
    w.Int(test.m_bBackCrosstalkLimitTest ? 1 : 0);                  // 50
    w.Int(test.m_bLPEEnable_2);                                     // 51
    w.Num("%2.2f", test.m_dLPERegressionStart);                     // 52
    w.Num("%2.2f", test.m_dLPERegressionEnd);                       // 53
    w.Num("%2.2f", test.m_dLPEZ_2);                                 // 54
    w.Num("%2.2f", test.m_dLPEAt_1);                                // 55
    w.Num("%2.2f", test.m_dLPEAt_2);                                // 56
    w.Num("%2.2f", r.m_dLPE1);                                      // 57
    w.Num("%2.2f", r.m_dLPE2);                                      // 58
    w.Int(test.m_nLossCompensationMethod);                          // 59
    w.Int(test.m_nStructureNumber);                                 // 60
    w.Int(test.m_bIntermediateToleranceActive);                     // 61
    w.Num("%2.2f", test.m_dIntermediateTolPlus);                    // 62
    w.Num("%2.2f", test.m_dIntermediateTolMinus);                   // 63
    w.Num("%2.2f", bEvaluated ? CommonModeOhms(r.m_dEven) : 0.0);   // 64
    w.Num("%2.2f", test.m_dDeltaOhmsMax);                           // 65
    w.Num("%2.2f", r.m_dDelta);                                     // 66
    // The record ends with two constant fields. AppendFields puts its new fields in front of the
    // last two of a line, so these would stay at the end.
    w.Text("0000");                                                 // 67
    w.Text("0000");                                                 // 68
    m_strText = std::move(w.m_str);
}

double CDatalogLine::CommonModeOhms(double dEven)
{
    // The ceiling is not halved, so the result jumps there: 399 gives 199.5, but 400 gives 400.
    return dEven >= CTestSetup::kOpenLineOhms ? CTestSetup::kOpenLineOhms : dEven / 2.0;
}

// The result points into text and is valid only while that text lives unchanged. A last field
// without a closing separator is still returned: field 3 of "A|B|C" is "C", although SetField
// would not change it.
std::string_view CDatalogLine::FieldView(std::string_view text, int n, char separator)
{
    if (n < 1)
        return {};
    const std::size_t start = n == 1 ? 0 : NthSeparator(text, n - 1, separator);
    if (start == std::string_view::npos)
        return {};
    // When separator n - 1 is the last character, start + 1 equals the length, which substr
    // accepts, and the field comes out empty.
    const std::string_view rest = text.substr(n == 1 ? 0 : start + 1);
    const std::size_t end = rest.find(separator);
    return rest.substr(0, end);
}

void CDatalogLine::ExtractField(std::string& out, std::string_view text, int n, char separator)
{
    out.assign(FieldView(text, n, separator));
}

void CDatalogLine::GetField(std::string& out, int n) const
{
    ExtractField(out, m_strText, n);
}

std::string CDatalogLine::GetField(int n) const
{
    return std::string(FieldView(m_strText, n));
}

int CDatalogLine::GetFieldInt(int n) const
{
    // A missing field reaches the conversion as empty text, so the caller cannot tell it from a
    // blank one.
    return zant::AtoI(GetField(n));
}

double CDatalogLine::GetFieldDouble(int n) const
{
    return zant::AtoF(GetField(n));
}

std::string CDatalogLine::CleanFieldText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
    {
        // Each replacement is one character for one, so the length stays the same and a CR LF pair
        // becomes two blanks. Reading does not turn the broken bar back into "|".
        if (c == kSep)
            c = '\xA6';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

void CDatalogLine::SetField(int n, const char* value)
{
    // Field n exists when the text has n separators; only that field's text is replaced.
    const std::size_t end = NthSeparator(m_strText, n);
    // Also catches n below 1, for which NthSeparator finds nothing.
    if (end == std::string::npos)
        return;
    // Separator n was found, so separator n - 1 exists too and adding 1 cannot wrap around npos.
    // For field 2 of "A|B|C|" start is 2 and end is 3, and the value "xy" gives "A|xy|C|".
    const std::size_t start = n == 1 ? 0 : NthSeparator(m_strText, n - 1) + 1;
    m_strText.replace(start, end - start, CleanFieldText(value != nullptr ? value : ""));
}

void CDatalogLine::SetFieldInt(int n, int value)
{
    SetField(n, zant::Format("%i", value).c_str());
}

void CDatalogLine::SetFieldDouble(int n, double value, const char* format)
{
    // The format must consume exactly one double. The formatted text is cleaned like any other
    // value.
    SetField(n, zant::Format(format != nullptr ? format : "%f", value).c_str());
}

// The value must not be null and is inserted without cleaning, so a "|" in it would add further
// fields.
void CDatalogLine::AppendFields(std::string& line, const char* value, int n)
{
    std::string fields;
    for (int i = 0; i < n; ++i)
    {
        fields += kSep;
        fields += value;
    }
    // Before the third separator from the end: in front of the last two fields.
    std::size_t at = 0;
    int seen = 0;
    // The decrement inside the condition lets index 0 be examined and ends the loop at once for an
    // empty line, without the unsigned index wrapping.
    for (std::size_t i = line.size(); i-- > 0;)
    {
        if (line[i] == kSep && ++seen == 3)
        {
            at = i;
            break;
        }
    }
    // The inserted text starts with a separator and ends without one, because the separator found
    // at this place closes the last new field. Two fields of "0" turn "7|a|b|c|" into
    // "7|a|0|0|b|c|". With fewer than three separators the text goes to the front of the line.
    line.insert(at, fields);
}

BOOL CDatalogLine::RemoveFields(std::string& line, int first, int n)
{
    std::size_t start = 0;
    if (first > 1)
    {
        const std::size_t pos = NthSeparator(line, first - 1);
        if (pos != std::string::npos)
            start = pos + 1;
    }
    // Removing nothing counts as success; the search below would find no separator for such a
    // count and report FALSE.
    if (n < 1)
        return TRUE;
    const std::size_t last = NthSeparator(std::string_view(line).substr(start), n);
    if (last == std::string_view::npos)
        return FALSE;
    // last is relative to start, and the extra 1 takes the closing separator along. Removing two
    // fields from field 2 of "7|a|b|c|" erases four characters and leaves "7|c|".
    line.erase(start, last + 1);
    return TRUE;
}

BOOL CDatalogLine::InsertFieldAt(std::string& line, const char* value, int after)
{
    std::size_t at = 0;
    BOOL bInPlace = TRUE;
    if (after > 0)
    {
        const std::size_t pos = NthSeparator(line, after);
        if (pos == std::string::npos)
            bInPlace = FALSE;
        else
            at = pos + 1;
    }
    std::string field = value;
    field += kSep;
    // The line changes even when FALSE is returned. Inserting "x" after field 1 of "7|a|b|" gives
    // "7|x|a|b|"; after field 9 it gives "x|7|a|b|" and FALSE. The value is not cleaned and must
    // not be null.
    line.insert(at, field);
    return bInPlace;
}

void CDatalogLine::GetFieldDescriptor(int field, DatalogFieldDescriptor* out)
{
    if (out == nullptr)
        return;
    *out = DatalogFieldDescriptor();
    // Set after the reset above, which also drops the choices a reused descriptor still holds; the
    // helper below appends to the list and relies on it being empty.
    out->m_nField = field;
    auto choices = [out](std::initializer_list<UINT> ids, std::initializer_list<int> values)
    {
        out->m_nKind = DatalogFieldDescriptor::kindChoice;
        out->m_strFormat = "%i";
        // ID 0 stands for a blank entry and is not looked up in the string table.
        for (UINT id : ids)
            out->m_arrChoices.push_back(id == 0 ? std::string() : LoadStr(id));
        out->m_arrChoiceValues.assign(values);
        if (out->m_arrChoiceValues.empty())
        {
            // With no values given, each choice stores its list position, so the order of the IDs
            // in a call determines what is written to the record. The pair 0 and 231 thus stores 0
            // for the blank entry and 1 for the other.
            for (std::size_t i = 0; i < out->m_arrChoices.size(); ++i)
                out->m_arrChoiceValues.push_back(static_cast<int>(i));
        }
    };
    using namespace DatalogField;
    static constexpr int kNumberFields[] = {NominalZ,
                                            TolPlus,
                                            TolMinus,
                                            VP,
                                            ProbeLength,
                                            TestFrom,
                                            TestTo,
                                            Mean,
                                            StdDev,
                                            Max,
                                            Min,
                                            Odd,
                                            Even,
                                            GroupSpreadLimit,
                                            DifferentialUnbalanceLimit,
                                            Unbalance,
                                            LossStart,
                                            Crosstalk,
                                            BackCrosstalkLimit,
                                            LPERegressionStart,
                                            LPERegressionEnd,
                                            LPEZ,
                                            LPEAt1,
                                            LPEAt2,
                                            LPE1,
                                            LPE2,
                                            IntermediateTolPlus,
                                            IntermediateTolMinus,
                                            CommonModeZ,
                                            DeltaOhmsMax,
                                            Delta};
    // Number fields leave here, before the switch, so a case added below for one of them would
    // have no effect.
    if (std::find(std::begin(kNumberFields), std::end(kNumberFields), field) != std::end(kNumberFields))
    {
        out->m_nKind = DatalogFieldDescriptor::kindNumber;
        out->m_strFormat = "%2.3f";
        return;
    }
    switch (field)
    {
    case DatalogField::TestMethod:
        choices({283, 290}, {});
        break;
    case DatalogField::TestType:
        choices({747, 748, 749}, {});
        break;
    case DatalogField::HorizontalUnits:
        choices({293, 294, 295, 296, 297, 298}, {});
        break;
    case DatalogField::VerticalScale:
        choices({299, 300, 301, 302, 303, 304}, {});
        break;
    case DatalogField::Status:
    case DatalogField::SpreadStatus:
        // Untested, Pass and Fail store their status values; Intermediate has no choice.
        choices({305, 306, 307}, {StatusUntested, StatusPass, StatusFail});
        break;
    case DatalogField::InstrumentSerial:
    case DatalogField::CalStatus:
        out->m_nKind = DatalogFieldDescriptor::kindInteger;
        out->m_strFormat = "%i";
        out->m_bReadOnly = TRUE;
        break;
    case DatalogField::BackCrosstalkLimitTest:
    case DatalogField::LPEEnable:
    case DatalogField::IntermediateToleranceActive:
        choices({0, 231}, {});
        break;
    case DatalogField::LossCompensationMethod:
        choices({445, 774, 775}, {});
        break;
    case DatalogField::StructureNumber:
        out->m_nKind = DatalogFieldDescriptor::kindInteger;
        out->m_strFormat = "%i";
        break;
    // Other numbers, including those outside the record, keep the defaults of the reset: editable
    // text with "%s".
    default:
        break;
    }
}
