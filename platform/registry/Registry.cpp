/*
 * Offers Windows-style registry calls on top of the shared settings store. A handle holds nothing
 * but a key path, which each call passes to the store's Read or Update together with a lambda that
 * leaves its result in captured locals. RegCreateKeyEx allocates the handle and RegCloseKey frees
 * it; the root handle is a constant that stands for the empty path.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryStore.h"

#include <cstring>
#include <string>

// Holds a path and no pointer into the tree, because the store may replace its tree between two
// calls.
struct HKEY__
{
    std::string path;
};

namespace
{

using zant::platform::CRegistryStore;
using zant::platform::CRegistryTree;

// The root is compared before anything else, as it is no real pointer and must not reach
// key->path.
bool PathOf(HKEY key, std::string& path)
{
    if (key == HKEY_CURRENT_USER)
    {
        path.clear();
        return true;
    }
    if (!key)
        return false;
    path = key->path;
    return true;
}

// Base "A" with sub "B\" gives "A\B"; a null or empty sub gives the base key itself.
std::string Join(const std::string& base, const char* sub)
{
    std::string path = base;
    if (sub && *sub)
    {
        if (!path.empty())
            path += '\\';
        path += sub;
    }
    while (!path.empty() && path.back() == '\\')
        path.pop_back();  // a trailing backslash names the same key
    return path;
}

} // namespace

LONG RegCreateKeyEx(HKEY root, const char* subKey, REGSAM /*access*/, HKEY* result)
{
    std::string base;
    if (!result || !PathOf(root, base))
        return ERROR_INVALID_HANDLE;
    *result = nullptr;
    const std::string path = Join(base, subKey);
    if (!CRegistryTree::IsValidPath(path))
        return ERROR_INVALID_PARAMETER;
    bool exists = false;
    CRegistryStore& store = CRegistryStore::Instance();
    // Looking first lets an existing key be opened without Update, which takes the file lock and
    // may rewrite the file.
    store.Read([&](const CRegistryTree& tree) { exists = tree.HasKey(path); });
    if (!exists && !store.Update([&](CRegistryTree& tree) { return tree.CreateKey(path); }))
        return ERROR_WRITE_FAULT;
    *result = new HKEY__{path};
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    // The root was never allocated, so closing it succeeds without a delete.
    if (!key || key == HKEY_CURRENT_USER)
        return key ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size)
{
    std::string path;
    if (!PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    LONG rc = ERROR_FILE_NOT_FOUND;
    CRegistryStore::Instance().Read([&](const CRegistryTree& tree) {
        const zant::platform::SRegValue* v = tree.FindValue(path, name ? name : "");
        if (!v)
            return;
        if (type)
            *type = v->type;
        const DWORD length = static_cast<DWORD>(v->data.size());
        rc = ERROR_SUCCESS;
        if (data)
        {
            // The capacity in *size has to be tested before it is overwritten below. A 10-byte
            // value and a 4-byte buffer give ERROR_MORE_DATA, nothing copied and *size 10, so the
            // caller can retry with enough room.
            if (!size || *size < length)
                rc = ERROR_MORE_DATA;
            else
                v->data.copy(reinterpret_cast<char*>(data), length);
        }
        if (size)
            *size = length;
    });
    return rc;
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size)
{
    std::string path;
    if (!PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    // A line end in a name could not be written to the file as one line.
    if ((!data && size != 0) || (name && std::strpbrk(name, "\r\n")))
        return ERROR_INVALID_PARAMETER;
    // Null data with size 0 stores an empty value.
    zant::platform::SRegValue value{name ? name : "", type,
                                    std::string(reinterpret_cast<const char*>(data), data ? size : 0)};
    const bool ok = CRegistryStore::Instance().Update([&](CRegistryTree& tree) {
        tree.SetValue(path, value);
        return true;
    });
    return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegDeleteValue(HKEY key, const char* name)
{
    std::string path;
    if (!PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    bool found = false;
    const bool ok = CRegistryStore::Instance().Update([&](CRegistryTree& tree) {
        found = tree.DeleteValue(path, name ? name : "");
        // False tells Update that nothing changed, so no save follows.
        return found;
    });
    return !found ? ERROR_FILE_NOT_FOUND : ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegDeleteKey(HKEY key, const char* subKey)
{
    std::string base;
    if (!PathOf(key, base))
        return ERROR_INVALID_HANDLE;
    // With an empty name Join would return the key's own path, and the key itself would be
    // deleted.
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    const std::string path = Join(base, subKey);
    LONG rc = ERROR_SUCCESS;
    // The tests and the deletion share one Update, so no other process using the store can add a
    // subkey in between. A refusal returns false and saves nothing.
    const bool ok = CRegistryStore::Instance().Update([&](CRegistryTree& tree) {
        if (!tree.HasKey(path))
            rc = ERROR_FILE_NOT_FOUND;
        else if (tree.HasSubkeys(path))
            rc = ERROR_ACCESS_DENIED;
        else
            tree.DeleteKey(path);
        return rc == ERROR_SUCCESS;
    });
    return rc != ERROR_SUCCESS ? rc : ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegQueryAllValues(HKEY key, std::vector<zant::platform::SRegValue>& values)
{
    values.clear();
    std::string path;
    if (!PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    LONG rc = ERROR_FILE_NOT_FOUND;
    CRegistryStore::Instance().Read([&](const CRegistryTree& tree) {
        if (const auto* all = tree.Values(path))
        {
            // Copied inside the callback, because the tree is guarded only while Read runs.
            values = *all;
            rc = ERROR_SUCCESS;
        }
    });
    return rc;
}

LONG RegReplaceAllValues(HKEY key, const std::vector<zant::platform::SRegValue>& values)
{
    std::string path;
    if (!PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    // All names are checked before the update, so one bad name leaves the key as it was.
    for (const zant::platform::SRegValue& v : values)
    {
        if (v.name.find_first_of("\r\n") != std::string::npos)
            return ERROR_INVALID_PARAMETER;
    }
    const bool ok = CRegistryStore::Instance().Update([&](CRegistryTree& tree) {
        tree.ReplaceValues(path, values);
        return true;
    });
    return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}
