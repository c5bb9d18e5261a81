#pragma once
// The datalog of a board file: a text file of "|"-separated record lines behind a header line
// of exactly 250 characters (format version and the next board ID, rewritten in place) and a
// column line. Opened exclusively by one operation at a time: open, check (and upgrade an old
// file), append a board, read the records, delete boards or replace a line, close. Deleting,
// replacing and upgrading write the whole file to a temporary file beside it and rename that
// over the datalog, so a failure leaves the old datalog as it was.
#include "app/document/DatalogColumns.h"
#include "app/document/DatalogLine.h"
#include "foundation/StdioFile.h"
#include "foundation/Types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDatalogFile : public CStdioFile
{
public:
    static constexpr double kVersion = 21.11;
    static constexpr int kHeaderWidth = 250;
    static constexpr int kOpenTries = 4;
    static constexpr int kRetryMs = 250;

    CDatalogFile() = default;
    // Rewrites the header line of a file that is still open.
    ~CDatalogFile() override;

    // Opens (creating it when missing) and checks the file; shows why and returns FALSE when
    // it cannot be used.
    BOOL OpenDatalog(const char* path);
    // Appends one board with the next board ID (never one the records hold already: at least
    // one more than the highest) and stores that ID in each line. Throws
    // CFileException when it cannot be written; the file is then closed and holds no part of
    // the board.
    void AppendBoard(std::span<CDatalogLine> lines);
    // Appends every record line to lines; returns the new size.
    int ReadLines(std::vector<CDatalogLine>& lines);
    // The number of lines after the two header lines.
    int CountLines();
    // Removes every line of these boards. FALSE when the file could not be rewritten.
    BOOL DeleteBoards(const std::vector<int>& ids);
    // Replaces the n-th line (from 1) of board boardId by line's text; TRUE when replaced.
    BOOL ReplaceLine(const CDatalogLine& line, int boardId, int n);
    // Writes the header line with m_nNextID over the first 250 bytes (both header lines
    // first when the file is empty).
    void UpdateHeader();
    // Writes the placeholder of the header line and the column line at the current
    // position; m_nNextID becomes 1.
    void WriteHeaderLines();
    // The check of OpenDatalog: a new file gets its header lines, an old one is upgraded, a
    // damaged one is moved aside; a newer one, or one whose version is not a number, is
    // refused and left untouched. A damaged Next ID is taken from the records and rewritten.
    BOOL ValidateHeader();
    // Rewrites every record line of an older file in the current layout; *pFromVersion is
    // the version found in the header. TRUE after the file has been replaced.
    BOOL Upgrade(double* pFromVersion);
    // UpdateHeader (for a file that passed its check), then closes.
    void Close() override;

    // The header line: "Version | 21.11 | Next ID | <id> |" padded with blanks to 250.
    static std::string FormatHeader(int nNextID);
    // Version and next ID of a header line; FALSE when it is not exactly 250 characters. A
    // version that is not a number reads as NaN; a next ID that is not a whole number from 1
    // to the largest int (negative, not a number, too large) reads as 0.
    static BOOL ParseHeader(std::string_view line, double& dVersion, int& nNextID);
    // A record line as the file holds it: board ID, then the text after the first "|".
    static void ParseRecord(std::string_view line, CDatalogLine& out);
    // The record line of a board: "<id> |" and the text, CR and LF made blanks.
    static void AppendRecordLine(std::string& out, int nBoardID, std::string_view text);

    // Reads the datalog of a board into lines (emptied first). A missing file is not created
    // and leaves lines empty; FALSE when the file exists but could not be used (the reason
    // has been shown).
    static BOOL LoadBoardLines(const std::string& path, std::vector<CDatalogLine>& lines,
                               const ColumnCaptions& captions);

    int m_nNextID = 0;         // the board ID the next logged board receives
    ColumnCaptions m_Captions; // names of the column line's user fields and date format

private:
    // Opens the path exclusively, tries times 250 ms apart.
    BOOL OpenExclusive(const std::string& path, int tries);
    // Moves a damaged file aside and starts a new one.
    BOOL StartOver();
    // The first line of the file, read no further than a little past 250 characters.
    bool ReadFirstLine(std::string& line) const;

    // Writes the two header lines and then, through each(line, out, changed), every record
    // line to a temporary file beside the datalog and renames it over the datalog when
    // something changed; then opens the new file. newColumnLine writes this program's column
    // line instead of the file's own. FALSE (the datalog kept) when it could not be written.
    template <class Each> BOOL Rewrite(bool bNewColumnLine, Each&& each);
    BOOL ReopenAfterRewrite();
    // Raises m_nNextID to one more than the highest board ID of the records. False (errno set)
    // when the file could not be read.
    bool TakeNextIdPastRecords();

    bool m_bChecked = false; // the header passed its check: Close may rewrite it
    bool m_bRecordsScanned = false; // m_nNextID is past every record's ID
};
