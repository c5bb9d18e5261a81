#include "platform/registry/RegistryStore.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    for (std::size_t slash = filePath.find('/', 1); slash != std::string::npos; slash = filePath.find('/', slash + 1))
        ::mkdir(filePath.substr(0, slash).c_str(), 0700);
}

CRegistryStore::SStamp StampOf(const struct stat& st)
{
    return {true, st.st_dev, st.st_ino, st.st_size,
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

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

void CRegistryStore::Refresh(bool locked)
{
    const int fd = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    m_bUnreadable = fd < 0 && errno != ENOENT;
    SStamp stamp;
    struct stat st;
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
    if (CRegistryTree::Parse(text, tree, error))
    {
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
            Refresh(true);
            return;
        }
        m_tree.Clear();
        m_bLoaded = false;
        return;
    }
    const std::string badPath = m_strPath + ".bad";
    std::fprintf(stderr, "Settings file %s is damaged (%s); moved aside to %s\n", m_strPath.c_str(), error.c_str(),
                 badPath.c_str());
    ::rename(m_strPath.c_str(), badPath.c_str());
    m_tree.Clear();
    m_stamp = {};
    m_bLoaded = true;
}

void CRegistryStore::Read(const std::function<void(const CRegistryTree&)>& reader)
{
    std::lock_guard guard(m_mutex);
    Refresh(false);
    reader(m_tree);
}

bool CRegistryStore::Update(const std::function<bool(CRegistryTree&)>& change)
{
    std::lock_guard guard(m_mutex);
    CLockFd lock(Lock());
    if (lock.m_fd < 0)
        return false;
    Refresh(true);
    if (m_bUnreadable)
        return false;  // saving would replace settings we could not read
    if (!change(m_tree))
        return true;
    const int err = WriteFileAtomically(m_strPath, m_tree.Format());
    // Whether saved or not, the next operation takes the tree from the file again, so memory
    // never holds what the file does not.
    m_bLoaded = false;
    if (err == 0)
    {
        struct stat st;
        if (::stat(m_strPath.c_str(), &st) == 0)
        {
            m_stamp = StampOf(st);
            m_bLoaded = true;
        }
    }
    return err == 0;
}

} // namespace zant::platform
