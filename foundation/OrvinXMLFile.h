#pragma once
// Reader of the XML exchange file in its line dialect: one element per line (leading blanks,
// opening tag, value, closing tag), blocks from a line with the opening tag to a line with the
// closing tag, comments from a line holding "<!--" to the next line holding "-->" skipped as
// whole lines. No attributes, entities or declaration: lines are matched as plain text and
// values taken literally. Only reads; GetPosition and Seek let a reader return to a block.
#include "foundation/StdioFile.h"

#include <string>

class COrvinXMLFile : public CStdioFile
{
public:
    COrvinXMLFile() = default;
    ~COrvinXMLFile() override = default;

    // Up to 6 tries 250 ms apart; after the last the message (string 785 and "Err Reported -
    // %d" with the cause of the last try) and FALSE.
    BOOL OpenWithRetry(const char* path, UINT openFlags = modeRead);

    // The next line that is not part of a comment; FALSE at the end of the file, also when the
    // file ends inside a comment.
    bool ReadString(std::string& line) override;
    // ReadString that also gives the offset at which the returned line starts.
    bool ReadLineFrom(std::string& line, std::uint64_t& lineStart);

    // Reads on to the occurrence-th line (from 1) holding "<tag>"; TRUE with the file at the
    // start of that line. FALSE after a line holding "</stopTag>" or at the end of the file.
    BOOL FindElement(const char* tag, const char* stopTag, int occurrence, BOOL fromStart);

    // The value of the next line (NULL tag) or of the lines up to the one holding "</tag>",
    // joined with CR LF. TRUE when the value is not empty.
    BOOL ReadElementText(std::string& value, const char* tag = nullptr);
    // The value as a number (leading blanks skipped, stops at the first character that does
    // not fit); 0 and FALSE when the value is empty.
    BOOL ReadInt(int& value, const char* tag = nullptr);
    BOOL ReadDouble(double& value, const char* tag = nullptr);

    // The value part of text: after "tag>" up to "</tag>" (or after the first ">" up to the
    // first "</" for a NULL tag); empty when there is no opening tag.
    static std::string ExtractElementText(const char* text, const char* tag = nullptr);
    // "<tag>".
    static std::string OpenTag(const char* tag);
    // "</tag>".
    static std::string CloseTag(const char* tag);
};
