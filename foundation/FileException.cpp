/*
 * Sorts errno values into the coarser causes of CFileException, several often sharing one; zero
 * gives none, and a value without a case of its own gives genericException, so there is always a
 * cause.
 */
#include "foundation/FileException.h"

#include <cerrno>

CFileException::Cause CFileException::CauseFromErrno(int err)
{
    switch (err)
    {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case EAGAIN: return lockViolation;
    default: return genericException;
    }
}
