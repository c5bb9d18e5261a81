#pragma once
// Raised when a file cannot be opened, read or written.
#include <stdexcept>
#include <string>

class CFileException : public std::runtime_error
{
public:
    enum Cause
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(Cause cause, int osError, const std::string& what, std::string fileName = std::string())
        : std::runtime_error(what), m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
    {
    }

    // The cause that an errno value stands for.
    static Cause CauseFromErrno(int err);

    Cause m_cause;
    int m_lOsError;
    std::string m_strFileName;
};
