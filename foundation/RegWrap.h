#pragma once
// The one way the program reads and writes its settings: a key path below a root key with
// typed readers that always yield a value (the stored one or the caller's default) and typed
// writers that report nothing. Every operation opens its key and closes it again, so any
// number of objects may address the same key.
#include "foundation/Types.h"
#include "platform/registry/Registry.h"

#include <string>
#include <vector>

// The settings key of the whole program, below HKEY_CURRENT_USER.
constexpr const char* kZantSettingsKey = "Software\\Orvin\\Orvin VIDOZ9i\\Settings";

class CRegWrap
{
public:
    CRegWrap(const char* keyPath, HKEY root);
    virtual ~CRegWrap();
    CRegWrap(const CRegWrap&) = delete;
    CRegWrap& operator=(const CRegWrap&) = delete;

    void SetKeyPath(const char* keyPath);

    // Reads every value of the key in one read; the readers then answer from those values
    // (as they would from the key) until the key path changes. For a caller that reads many
    // values of one key at once.
    void TakeSnapshot();
    // Answers from values read before (of this key, by TakeSnapshot).
    void UseSnapshot(std::vector<zant::platform::SRegValue> values);
    const std::vector<zant::platform::SRegValue>* GetSnapshot() const { return m_bSnapshot ? &m_vecSnapshot : nullptr; }
    const std::string& GetKeyPath() const { return m_strKeyPath; }

    void ReadDWORD(const char* name, DWORD* out, DWORD defaultValue);
    // A text reads back only when it has at most 199 characters.
    void ReadString(const char* name, std::string& out, const char* defaultValue);
    void ReadString(const char* name, std::string& out, UINT defaultStringId);
    void ReadDouble(const char* name, double* out, double defaultValue);
    void ReadColour(const char* name, COLORREF* out, COLORREF defaultValue);
    // An array lives in the subkey: the count "<name>Size" and the elements "<name>_<i>".
    void ReadStringArray(const char* subkey, const char* name, std::vector<std::string>& out);
    void ReadUIntArray(const char* subkey, const char* name, std::vector<UINT>& out);

    void WriteDWORD(const char* name, DWORD value);
    void WriteString(const char* name, const char* value);
    void WriteDouble(const char* name, double value);   // "%e"
    void WriteColour(const char* name, COLORREF value); // "r,g,b"
    // Replaces every value of the subkey by the array; keys below the subkey stay.
    void WriteStringArray(const char* subkey, const char* name, const std::vector<std::string>& values);
    void WriteUIntArray(const char* subkey, const char* name, const std::vector<UINT>& values);

    BOOL DeleteValue(const char* name);
    // Deletes a subkey of the key path that has no subkeys of its own.
    BOOL DeleteKey(const char* subkey);

private:
    bool Open(const std::string& path, REGSAM access);
    // Open for the readers of single values; with a snapshot nothing is opened.
    bool OpenForReading();
    void Close();
    std::string ArrayPath(const char* subkey) const;
    // Reads a text value of at most 199 characters from the open key.
    bool QueryText(const char* name, std::string& out);
    bool QueryDWORD(const char* name, DWORD& out);
    void WriteArray(const char* subkey, const char* name, std::vector<zant::platform::SRegValue> elements);

    // The value's bytes from the snapshot; false when it has none of that name (or no
    // snapshot was taken: see m_bSnapshot).
    bool FindInSnapshot(const char* name, std::string& data) const;

    HKEY m_hRoot;
    HKEY m_hKey = nullptr;
    std::string m_strKeyPath;
    bool m_bSnapshot = false;
    std::vector<zant::platform::SRegValue> m_vecSnapshot;
};
