#pragma once
// The per-user registry of this program: keys below HKEY_CURRENT_USER holding 32-bit numbers
// and texts, kept in one export text file (see CRegistryStore). The calls behave as the
// settings code expects of the Windows ones: opening a key creates every missing key along
// its path, names compare without case, and deleting a key fails while it has subkeys.
#include "platform/registry/RegistryTree.h"

#include <cstdint>
#include <vector>

// The Windows names the settings code speaks in (the same types as foundation/Types.h).
using BYTE = std::uint8_t;
using DWORD = std::uint32_t;

struct HKEY__;
using HKEY = HKEY__*;
using LONG = std::int32_t;
using REGSAM = DWORD;

// The one root key; a handle value, never dereferenced.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

using zant::platform::REG_BINARY;
using zant::platform::REG_DWORD;
using zant::platform::REG_NONE;
using zant::platform::REG_SZ;

// Opens root\subKey, creating every missing key along the path; *result is a handle to close
// with RegCloseKey.
LONG RegCreateKeyEx(HKEY root, const char* subKey, REGSAM access, HKEY* result);
LONG RegCloseKey(HKEY key);
// Copies the value's bytes into data (up to *size bytes); ERROR_MORE_DATA when it does not
// fit. *size becomes the value's length; type (when given) its type. data may be null to ask
// for the length.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* name);
// Deletes subKey of key; fails with ERROR_ACCESS_DENIED while it has subkeys of its own.
LONG RegDeleteKey(HKEY key, const char* subKey);
// Copies every value of the key, in the order they are kept, in one read.
LONG RegQueryAllValues(HKEY key, std::vector<zant::platform::SRegValue>& values);
// Replaces every value of the key by values in one save; the key's subkeys stay untouched.
LONG RegReplaceAllValues(HKEY key, const std::vector<zant::platform::SRegValue>& values);
