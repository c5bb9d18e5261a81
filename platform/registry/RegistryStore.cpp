/*
 * Keeps a parsed settings tree in memory in step with a file that several processes may change.
 * Read and Update hold the mutex and call Refresh, which parses the file only when its stamp has
 * changed. Update also holds a lock file from that refresh until the new file is in place, so
 * changes of different processes follow one another. A file that cannot be parsed is moved aside,
 * one with skipped lines is copied before it is rewritten, and such events are queued as notices.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zant::platform
{

namespace
{

// Creates every missing folder above the file.
void CreateFolders(const std::string& filePath)
{
    // Starts at 1 to pass over the root slash: "/a/b/c.reg" makes "/a" and "/a/b". Results are
    // ignored, since most folders exist already and a real failure shows when the lock file is
    // opened.
    for (std::size_t slash = filePath.find('/', 1); slash != std::string::npos; slash = filePath.find('/', slash + 1))
        ::mkdir(filePath.substr(0, slash).c_str(), 0700);
}

CRegistryStore::SStamp StampOf(const struct stat& st)
{
    // Device and inode count too, because a save renames a different file into place, and its size
    // and time could match the old ones.
    return {true, st.st_dev, st.st_ino, st.st_size,
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

constexpr int kFileMode = 0600;  // the file holds password hashes
constexpr int kMaxBadNames = 1000;

// "<file>.bad", then "<file>.bad1", "<file>.bad2", ...
std::string BadName(const std::string& path, int n)
{
    return path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
}

// Gives the file a further name that no file has yet (never over an older copy). With bMove
// the old name goes. Returns the new name, or "" with errno set.
std::string LinkToNewName(const std::string& path, bool bMove)
{
    for (int n = 0; n < kMaxBadNames; ++n)
    {
        const std::string target = BadName(path, n);
        // Both calls fail with EEXIST instead of replacing a file, so testing the name and taking
        // it are one step. A separate existence test would leave a gap for another process.
        if (bMove ? ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0
                  : ::link(path.c_str(), target.c_str()) == 0)
        {
            // The copy holds the password hashes as the settings file does.
            ::chmod(target.c_str(), kFileMode);
            return target;
        }
        if (errno == EEXIST)
            continue;
        if (!bMove && (errno == EPERM || errno == EOPNOTSUPP))
        {
            // A file system without hard links: a copy made with exclusive creation.
            std::string bytes;
            if (const int err = ReadWholeFile(path, bytes); err != 0)
            {
                errno = err;
                return {};
            }
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return {};
            const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            // Kept here because close and unlink may change errno before the caller reads it.
            const int err = errno;
            ::close(fd);
            if (ok)
                return target;
            ::unlink(target.c_str());
            errno = err;
            return {};
        }
        if (!bMove || (errno != EINVAL && errno != ENOSYS))
            return {};
        // A file system without an exclusive rename: link, then remove the old name.
        if (::link(path.c_str(), target.c_str()) == 0)
        {
            ::unlink(path.c_str());
            ::chmod(target.c_str(), kFileMode);
            return target;
        }
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Owns a lock descriptor for one scope. It may hold -1 from a failed Lock, so users test m_fd
// first. Copying is barred, as two owners would close the same descriptor number twice.
class CLockFd
{
public:
    explicit CLockFd(int fd) : m_fd(fd) {}
    ~CLockFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // closing releases the lock
    }
    CLockFd(const CLockFd&) = delete;
    CLockFd& operator=(const CLockFd&) = delete;
    int m_fd;
};

} // namespace

CRegistryStore::CRegistryStore(std::string filePath) : m_strPath(std::move(filePath)) {}

std::string CRegistryStore::DefaultFilePath()
{
    if (const char* file = std::getenv("ZANT_REGISTRY_FILE"); file && *file)
        return file;
    std::string folder;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME; without either, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        folder = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        folder = ".config";
    return folder + "/Orvin/Zant32.reg";
}

CRegistryStore& CRegistryStore::Instance()
{
    static CRegistryStore store(DefaultFilePath());
    // The path is worked out again on each call, so a changed environment takes effect; an
    // unchanged path keeps the loaded tree.
    store.SetFilePath(DefaultFilePath());
    return store;
}

void CRegistryStore::SetFilePath(const std::string& path)
{
    std::lock_guard guard(m_mutex);
    if (path == m_strPath)
        return;
    m_strPath = path;
    m_tree.Clear();
    m_stamp = {};
    m_bLoaded = false;
}

// Waits for the lock and returns its descriptor, or -1. The lock is on a file of its own, because
// the settings file is replaced by each save and a lock on it would stay with the old one.
int CRegistryStore::Lock()
{
    CreateFolders(m_strPath);
    const std::string lockPath = m_strPath + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// Needs m_mutex held. The locked flag says that the caller also holds the file lock, without which
// a damaged file is not moved.
void CRegistryStore::Refresh(bool locked)
{
    const int fd = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    m_bUnreadable = fd < 0 && errno != ENOENT;
    SStamp stamp;
    struct stat st;
    // The stamp comes from the open descriptor, so it describes the very file that is read below,
    // even if a save renames another over the path meanwhile.
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        stamp = StampOf(st);
    if (m_bLoaded && stamp == m_stamp)
    {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    std::string text;
    bool readOk = stamp.exists;
    if (stamp.exists)
    {
        char buf[65536];
        while (true)
        {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readOk = false;
            if (n <= 0)
                break;
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    if (fd >= 0)
        ::close(fd);

    if (stamp.exists && !readOk)
        m_bUnreadable = true;
    if (!stamp.exists || m_bUnreadable)
    {
        // No file yet, or one we may not read: an empty tree and nothing moved. A file that
        // cannot be read is never overwritten (see Update).
        m_tree.Clear();
        m_stamp = stamp;
        m_bLoaded = !m_bUnreadable;
        return;
    }
    CRegistryTree tree;
    std::string error;
    std::vector<std::string> skipped;
    if (CRegistryTree::Parse(text, tree, error, &skipped))
    {
        // The same skipped lines are reported once, not at every reread. The list is also what
        // later makes KeepCopyOfDamagedFile take a copy.
        if (!skipped.empty() && skipped != m_vecSkipped)
        {
            std::fprintf(stderr, "Settings file %s: lines left out, every other value kept:\n%s\n", m_strPath.c_str(),
                         JoinLines(skipped).c_str());
        }
        m_vecSkipped = std::move(skipped);
        m_tree = std::move(tree);
        m_stamp = stamp;
        m_bLoaded = true;
        return;
    }
    if (!locked)
    {
        // Look again under the lock: only then may the file be moved aside.
        CLockFd lock(Lock());
        if (lock.m_fd >= 0)
        {
            // Reads everything again, since another process may have replaced or moved the file
            // before the lock was gained. With true passed, the recursion ends after this one
            // level.
            Refresh(true);
            return;
        }
        m_tree.Clear();
        m_bLoaded = false;
        return;
    }
    const std::string badPath = LinkToNewName(m_strPath, true);
    if (badPath.empty())
    {
        // Left where it is, and never overwritten while it cannot be moved.
        std::fprintf(stderr, "Settings file %s cannot be read as settings (%s) and could not be moved aside: %s\n",
                     m_strPath.c_str(), error.c_str(), std::strerror(errno));
        m_tree.Clear();
        m_stamp = stamp;
        m_bLoaded = false;
        m_bUnreadable = true;
        return;
    }
    std::fprintf(stderr, "Settings file %s cannot be read as settings (%s); moved to %s\n", m_strPath.c_str(),
                 error.c_str(), badPath.c_str());
    AddNotice({SNotice::movedAside, m_strPath, badPath, error});
    m_vecSkipped.clear();
    m_tree.Clear();
    // No file has this name now, so the stamp of a missing file fits the empty tree and the next
    // Refresh has nothing to do.
    m_stamp = {};
    m_bLoaded = true;
}

void CRegistryStore::AddNotice(SNotice notice)
{
    m_vecNotices.push_back(std::move(notice));
    // Runs while Read or Update still holds m_mutex, so the handler must not wait for another
    // thread that needs the store.
    if (m_noticeHandler)
        m_noticeHandler();
}

std::vector<CRegistryStore::SNotice> CRegistryStore::TakeNotices()
{
    std::lock_guard guard(m_mutex);
    std::vector<SNotice> notices;
    notices.swap(m_vecNotices);
    return notices;
}

void CRegistryStore::SetNoticeHandler(std::function<void()> handler)
{
    std::lock_guard guard(m_mutex);
    m_noticeHandler = std::move(handler);
}

bool CRegistryStore::KeepCopyOfDamagedFile()
{
    if (m_vecSkipped.empty())
        return true;
    // A hard link is enough as a copy: the save renames a new file over the path and leaves the
    // old content under the second name.
    const std::string copy = LinkToNewName(m_strPath, false);
    if (copy.empty())
    {
        std::fprintf(stderr, "Settings file %s: no copy of it could be kept (%s); it is not rewritten\n",
                     m_strPath.c_str(), std::strerror(errno));
        return false;
    }
    std::fprintf(stderr, "Settings file %s: the file as it was is kept as %s\n", m_strPath.c_str(), copy.c_str());
    AddNotice({SNotice::linesSkipped, m_strPath, copy, JoinLines(m_vecSkipped)});
    m_vecSkipped.clear();
    return true;
}

void CRegistryStore::SaveDone(int err)
{
    if (err == 0)
    {
        m_bSaveFailing = false;
        return;
    }
    // One notice per run of failures: fail, fail, success, fail gives two.
    if (m_bSaveFailing)
        return;
    m_bSaveFailing = true;
    const std::string why = std::strerror(err);
    std::fprintf(stderr, "Settings file %s could not be saved: %s\n", m_strPath.c_str(), why.c_str());
    AddNotice({SNotice::saveFailed, m_strPath, m_strPath, why});
}

void CRegistryStore::Read(const std::function<void(const CRegistryTree&)>& reader)
{
    std::lock_guard guard(m_mutex);
    // No file lock is needed to read, because a save swaps in a complete file by rename.
    Refresh(false);
    reader(m_tree);
}

bool CRegistryStore::Update(const std::function<bool(CRegistryTree&)>& change)
{
    std::lock_guard guard(m_mutex);
    CLockFd lock(Lock());
    if (lock.m_fd < 0)
    {
        SaveDone(errno != 0 ? errno : EIO);
        return false;
    }
    // Applies the change to the newest content, so that another process's save is not undone.
    Refresh(true);
    if (m_bUnreadable)
    {
        // Saving would replace settings we could not read.
        SaveDone(EACCES);
        return false;
    }
    // A change that returns false must leave the tree untouched: it stays loaded and nothing is
    // written.
    if (!change(m_tree))
        return true;
    if (!KeepCopyOfDamagedFile())
    {
        m_bLoaded = false;  // the change is dropped: read the file again
        SaveDone(errno != 0 ? errno : EIO);
        return false;
    }
    const int err = WriteFileAtomically(m_strPath, m_tree.Format(), kFileMode);
    SaveDone(err);
    // Whether saved or not, the next operation takes the tree from the file again, so memory
    // never holds what the file does not.
    m_bLoaded = false;
    if (err == 0)
    {
        struct stat st;
        // The tree now equals the file. Taking the new stamp while the lock is still held spares
        // the next Refresh a parse; if stat fails, the file is read again.
        if (::stat(m_strPath.c_str(), &st) == 0)
        {
            m_stamp = StampOf(st);
            m_bLoaded = true;
        }
    }
    return err == 0;
}

} // namespace zant::platform
