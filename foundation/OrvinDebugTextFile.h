#pragma once
// The text file of everything written line by line: import logs, the remote-control debug
// log, the calibration logs of "|"-separated key lines, colour-scheme files. A path without
// a folder of its own lands in the per-user data folder. Every line may carry a time stamp, a
// prefix and a suffix, and is dropped when its level is above the verbosity. Opens are
// exclusive and retried; lines are found by a key and fields taken by number.
#include "foundation/FilePath.h"
#include "foundation/StdioFile.h"

#include <string>
#include <vector>

class COrvinDebugTextFile : public CStdioFile
{
public:
    COrvinDebugTextFile() = default;
    ~COrvinDebugTextFile() override;

    // Splits path into m_Path.
    void SetFilePath(const char* path) override;
    // Closes the file when it is open.
    void Close() override;

    // The path completed with the defaults: a path that does not name its folder completely
    // goes into the per-user data folder; an empty name is "Dbg", an empty extension ".txt".
    static CFilePath ResolvePath(const CFilePath& path);

    // Open the resolved path (TRUE at once when already open), exclusively; a failure is
    // retried and reported by OpenWithRetry.
    BOOL OpenForRead();
    // Creates the folder, opens the file for reading and writing (creating it when missing)
    // and moves to its end.
    BOOL OpenForAppend();
    // Up to 4 tries 250 ms apart, then the message "Failed to open file -\n'%s'" and FALSE.
    // An open for writing moves to the end of the file.
    BOOL OpenWithRetry(const char* path, UINT openFlags);

    // Opens for append, writes one line and closes; nothing when level is above the verbosity.
    void WriteLine(const char* text, int level = 1);
    // One line (time stamp, prefix, text, suffix, line end) into the open file.
    void WriteRawLine(const char* text, int level = 1);
    void WriteLines(const std::vector<std::string>& lines, int level = 1);
    // count lines holding only time stamp, prefix and suffix.
    void WriteBlankLines(int count);
    // Opens for append, cuts the file to length 0, closes.
    void ClearFile();

    // Field n (from 1) of a line of fields each ended by separator; empty beyond the last.
    static std::string GetField(const char* line, int n, char separator = '|', BOOL withSeparator = FALSE,
                                BOOL trim = FALSE);
    // The next line from the current position that contains key; empty when the end of the file
    // or a line holding stopKey comes first.
    std::string FindLine(const char* key, BOOL caseSensitive = FALSE, BOOL restorePosition = FALSE,
                         const char* stopKey = nullptr);
    // The n-th line from the start of the file that contains key; empty when there are fewer.
    std::string FindNthLine(const char* key, int n, BOOL caseSensitive = FALSE);
    // Removes every line whose given fields (field number 0: not used) all hold the given
    // values; the file is replaced in one step and left open at its end. Returns the number of
    // lines removed. Throws CFileException when the file cannot be replaced (it is then kept).
    int RemoveMatchingLines(char separator, int firstField, const char* firstValue, int secondField = 0,
                            const char* secondValue = nullptr, int thirdField = 0, const char* thirdValue = nullptr);

    // The time stamp of a line written now: "%d-%b-%y %H:%M:%S " with English month names.
    static std::string TimeStamp();

    CFilePath m_Path;
    std::string m_strPrefix;
    std::string m_strSuffix;
    BOOL m_bTimestamp = TRUE;
    int m_nVerbosity = 4;

private:
    std::string BuildLine(const char* text) const;
};
