#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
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

int CreateTempBeside(const std::string& path, std::string& tempPath)
{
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
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A file that is replaced keeps its permissions.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0)
            ::fchmod(fd, st.st_mode & 07777);
        tempPath = std::move(candidate);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int CommitTempFile(int fd, const std::string& tempPath, const std::string& path)
{
    int err = 0;
    if (::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0)
    {
        ::unlink(tempPath.c_str());
        return err;
    }
    const int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

int WriteFileAtomically(const std::string& path, std::string_view data)
{
    std::string tempPath;
    const int fd = CreateTempBeside(path, tempPath);
    if (fd < 0)
        return errno;
    const int err = WriteAll(fd, data.data(), data.size());
    if (err != 0)
    {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return err;
    }
    return CommitTempFile(fd, tempPath, path);
}

int ReadWholeFile(const std::string& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::string data;
    char buf[65536];
    for (;;)
    {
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
