#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zant::platform
{

namespace
{

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kTempInfix = ".tmp";
constexpr std::size_t kTempLetters = 6;

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when entry is "<name>.tmp" plus six letters or digits.
bool IsTempOf(std::string_view entry, std::string_view name)
{
    if (entry.size() != name.size() + kTempInfix.size() + kTempLetters || entry.substr(0, name.size()) != name ||
        entry.substr(name.size(), kTempInfix.size()) != kTempInfix)
        return false;
    for (char c : entry.substr(name.size() + kTempInfix.size()))
    {
        if (!IsLetterOrDigit(c))
            return false;
    }
    return true;
}

std::atomic<SaveStepHook> s_hook{nullptr};

// True when the test hook stops the save at this step: the descriptor is closed as at a
// crash and the temporary stays.
bool StoppedAt(ESaveStep step, int fd, const std::string& tempPath)
{
    const SaveStepHook hook = s_hook.load();
    if (hook == nullptr || !hook(step, tempPath))
        return false;
    ::close(fd);
    errno = ECANCELED;
    return true;
}

int WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0)
    {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

} // namespace

void SetSaveStepHookForTest(SaveStepHook hook) { s_hook.store(hook); }

int RemoveStaleTemps(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        if (!IsTempOf(entry->d_name, name))
            continue;
        const std::string candidate = folder + "/" + entry->d_name;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        // Only a regular file that is still the one under that name, and only while its lock
        // is free: a save in progress holds it.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(candidate.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlink(candidate.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

int CreateTempBeside(const std::string& path, std::string& tempPath, int mode)
{
    RemoveStaleTemps(path);
    // Created with the mode an ordinary new file gets (0666 less the umask, applied by the
    // system), so the process umask is never changed under the feet of other threads.
    static std::atomic<unsigned> s_nSerial{0};
    std::random_device seed;
    std::minstd_rand random(seed() ^ static_cast<unsigned>(::getpid()));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string candidate = path + ".tmp";
        unsigned n = random() ^ (s_nSerial.fetch_add(1) * 2654435761u);
        for (int i = 0; i < 6; ++i, n /= 36)
            candidate += kLetters[n % 36];
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                              mode == kKeepMode ? 0666 : static_cast<mode_t>(mode & 07777));
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Locked at once. Another process clearing stale temporaries may have taken the new
        // file for one between its creation and the lock: then its name is gone (or another
        // file's) and a new name is taken.
        struct stat opened;
        struct stat named;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0 || ::lstat(candidate.c_str(), &named) != 0 ||
            named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        {
            ::close(fd);
            continue;
        }
        // A file that is replaced keeps its permissions, unless the caller fixes them.
        struct stat st;
        if (mode != kKeepMode)
            ::fchmod(fd, static_cast<mode_t>(mode & 07777));
        else if (::stat(path.c_str(), &st) == 0)
            ::fchmod(fd, st.st_mode & 07777);
        if (StoppedAt(ESaveStep::tempCreated, fd, candidate))
            return -1;
        tempPath = std::move(candidate);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void DiscardTempFile(int fd, const std::string& tempPath)
{
    ::unlink(tempPath.c_str());
    ::close(fd);
}

int CommitTempFile(int fd, const std::string& tempPath, const std::string& path)
{
    int err = 0;
    if (::fsync(fd) != 0)
        err = errno;
    if (err == 0 && StoppedAt(ESaveStep::beforeRename, fd, tempPath))
        return ECANCELED;
    if (err == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0)
    {
        DiscardTempFile(fd, tempPath);
        return err;
    }
    // Closed only now: until the rename the lock told a live save from a stale one. The
    // content is on the disk already, whatever close says.
    ::close(fd);
    const int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

int WriteFileAtomically(const std::string& path, std::string_view data, int mode)
{
    std::string tempPath;
    const int fd = CreateTempBeside(path, tempPath, mode);
    if (fd < 0)
        return errno;
    const int err = WriteAll(fd, data.data(), data.size());
    if (err != 0)
    {
        DiscardTempFile(fd, tempPath);
        return err;
    }
    return CommitTempFile(fd, tempPath, path);
}

int ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    const bool bRegular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (bRegular && static_cast<std::uint64_t>(st.st_size) > maxBytes)
    {
        ::close(fd);
        return EFBIG;
    }
    std::string data;
    if (bRegular)
        data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;)
    {
        if (data.size() > maxBytes)
        {
            // A file that grew while it was read, or one whose size the system does not tell.
            ::close(fd);
            return EFBIG;
        }
        const ssize_t r = ::read(fd, buf, sizeof(buf));
        if (r < 0)
        {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (r == 0)
            break;
        data.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    out.swap(data);
    return 0;
}

} // namespace zant::platform
