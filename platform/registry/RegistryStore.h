#pragma once
// The file behind the per-user key tree. The parsed file is kept in memory and read again
// only when the file changed (inode, size or modification time). Every change is a locked
// read-modify-write: under an exclusive lock on "<file>.lock" the file is read again, changed
// and replaced atomically, so two programs writing at once never leave a mixed file; the file
// is kept 0600 (it holds the password hashes). A malformed line is left out and every other
// value kept; before the first rewrite drops that line, the file as it was is kept under a new
// name "<file>.bad", "<file>.bad1", ... (never over an older one). A file that cannot be read
// as an export at all is moved to such a name and the store starts empty. What the user must
// hear of (a copy kept, a file moved, a save that failed) is written to stderr and kept as a
// notice for the program to show.
#include "platform/registry/RegistryTree.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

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

    struct SNotice
    {
        enum EKind
        {
            linesSkipped,  // lines left out; file: the copy of the file as it was
            movedAside,    // not settings at all; file: where it was moved
            saveFailed,    // the settings could not be saved; detail: why
        };
        EKind kind;
        std::string settingsPath;
        std::string file;
        std::string detail;  // the lines left out, why the file was moved or the save failed
    };
    // The notices since the last call, oldest first. A failing save gives one notice until a
    // save succeeds again.
    std::vector<SNotice> TakeNotices();
    // Called (with the store locked: it must not use the store, only arrange for the notices
    // to be shown) whenever a notice is added.
    void SetNoticeHandler(std::function<void()> handler);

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
    void AddNotice(SNotice notice);
    // Before the first rewrite after lines were left out: the file as it is now is kept under
    // a new name. False when no copy could be made (the file is then not rewritten).
    bool KeepCopyOfDamagedFile();
    // Records the outcome of a save: a notice when saving starts to fail.
    void SaveDone(int err);

    std::mutex m_mutex;
    std::string m_strPath;
    CRegistryTree m_tree;
    SStamp m_stamp;
    bool m_bLoaded = false;
    bool m_bUnreadable = false;  // the file is there but could not be read
    std::vector<std::string> m_vecSkipped;  // lines of the file that were left out
    bool m_bSaveFailing = false;
    std::vector<SNotice> m_vecNotices;
    std::function<void()> m_noticeHandler;
};

} // namespace zant::platform
