#pragma once
// One record of a datalog in memory: the board it belongs to, whether the datalog pane has it
// selected, and the text of its 68 fields, each followed by "|" (the board ID that the file
// puts in front is kept apart). Builds the record of a test, gives and changes single fields,
// and holds the field operations that the upgrade of old datalogs works with.
#include "app/document/DatalogField.h"
#include "foundation/Types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDatalogInfo;
class CTestSetup;
class CZSpread;

// How the line editor shows and stores one datalog field.
struct DatalogFieldDescriptor
{
    enum Kind
    {
        kindText = 0,
        kindNumber = 1,
        kindChoice = 2,
        kindInteger = 3,
    };

    int m_nField = 0;
    int m_nKind = kindText;
    std::string m_strFormat = "%s";
    std::vector<std::string> m_arrChoices;
    std::vector<int> m_arrChoiceValues; // the stored value of each choice, in list order
    BOOL m_bReadOnly = FALSE;
};

class CDatalogLine
{
public:
    static constexpr int kFields = DatalogField::Count;
    static constexpr char kSeparator = '|';

    CDatalogLine() = default;
    explicit CDatalogLine(const char* text);
    // The record of one test of a board with the board's information (board ID 0).
    CDatalogLine(const CTestSetup& test, std::span<const CZSpread> groups, const CDatalogInfo& info);
    CDatalogLine(const CDatalogLine&) = default;
    CDatalogLine& operator=(const CDatalogLine&) = default;
    CDatalogLine(CDatalogLine&&) noexcept = default;
    CDatalogLine& operator=(CDatalogLine&&) noexcept = default;
    virtual ~CDatalogLine() = default;

    // Field n (from 1) without its "|"; empty when there is no such field.
    void GetField(std::string& out, int n) const;
    std::string GetField(int n) const;
    int GetFieldInt(int n) const;
    double GetFieldDouble(int n) const;

    // Replaces field n by value (made safe with CleanFieldText); nothing when the text has
    // fewer than n fields.
    void SetField(int n, const char* value);
    void SetFieldInt(int n, int value);
    // With format "%f" when format is null.
    void SetFieldDouble(int n, double value, const char* format = nullptr);

    // Field n (from 1) of any text whose fields are ended by separator.
    static void ExtractField(std::string& out, std::string_view text, int n, char separator = kSeparator);
    static std::string_view FieldView(std::string_view text, int n, char separator = kSeparator);

    // The common-mode impedance a record logs for an even-mode value: half of it, or the
    // open-line ceiling of 400 ohms for 400 and more.
    static double CommonModeOhms(double dEven);

    // A text to be written into a field: every "|" becomes the broken bar (0xA6) and every
    // CR and LF a blank, so that no text can move the fields that follow it.
    static std::string CleanFieldText(std::string_view text);

    // --- field operations of the upgrade: on a raw line, board ID included -------------

    // Puts n fields "|value" in front of the line's last two fields.
    static void AppendFields(std::string& line, const char* value, int n);
    // Cuts fields first .. first + n - 1 out; FALSE (line unchanged) when it has too few.
    static BOOL RemoveFields(std::string& line, int first, int n);
    // Puts "value|" behind field after, so it becomes field after + 1; at the beginning of
    // the line when it has fewer fields (then FALSE).
    static BOOL InsertFieldAt(std::string& line, const char* value, int after);

    // How the line editor treats datalog field n.
    static void GetFieldDescriptor(int field, DatalogFieldDescriptor* out);

    int m_nBoardID = 0;       // 0 until the line has been written or read
    BOOL m_bSelected = FALSE; // in the datalog pane; never stored
    std::string m_strText;    // the fields, each followed by "|", without the board ID
};
