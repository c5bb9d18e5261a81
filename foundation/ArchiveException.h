#pragma once
// Raised by an archive that cannot go on: the stream ended early, a record has a version this
// program does not know, or a length or count claims more than the stream holds.
#include <stdexcept>
#include <string>

class CArchiveException : public std::runtime_error
{
public:
    enum Cause
    {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    CArchiveException(Cause cause, const std::string& what, std::string fileName = std::string())
        : std::runtime_error(what), m_cause(cause), m_strFileName(std::move(fileName))
    {
    }

    Cause m_cause;
    std::string m_strFileName;
};
