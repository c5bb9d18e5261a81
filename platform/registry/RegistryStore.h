#pragma once
// The file behind the per-user key tree. The parsed file is kept in memory and read again
// only when the file changed (inode, size or modification time). Every change is a locked
// read-modify-write: under an exclusive lock on "<file>.lock" the file is read again, changed
// and replaced atomically, so two programs writing at once never leave a mixed file. A file
// that cannot be read as an export is moved aside to "<file>.bad" and the store starts empty.
#include "platform/registry/RegistryTree.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace zant::platform
{

class CRegistryStore
{
public:
    explicit CRegistryStore(std::string filePath);

    // The store of this program: the file ZANT_REGISTRY_FILE names, else
    // $XDG_CONFIG_HOME/Orvin/Zant32.reg (default ~/.config/Orvin/Zant32.reg). The name is
    // looked up again on every call, so pointing the variable elsewhere takes effect at once.
    static CRegistryStore& Instance();
    static std::string DefaultFilePath();

    const std::string& FilePath() const { return m_strPath; }

    // Calls reader with the tree as the file now holds it.
    void Read(const std::function<void(const CRegistryTree&)>& reader);
    // Calls change with the tree as the file now holds it, under the lock; when change returns
    // true the tree is saved. False when the lock or the save failed or the file exists but
    // cannot be read (the change is dropped).
    bool Update(const std::function<bool(CRegistryTree&)>& change);

    // What identifies one version of the file.
    struct SStamp
    {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const SStamp&) const = default;
    };

private:
    void SetFilePath(const std::string& path);
    // Brings m_tree up to date with the file; with the lock held a damaged file is moved aside.
    void Refresh(bool locked);
    int Lock();

    std::mutex m_mutex;
    std::string m_strPath;
    CRegistryTree m_tree;
    SStamp m_stamp;
    bool m_bLoaded = false;
    bool m_bUnreadable = false;  // the file is there but could not be read
};

} // namespace zant::platform
