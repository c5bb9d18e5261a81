/*
 * Turns passwords into their stored form and checks a typed password against it. Hashing and
 * comparing both go through the same folding first, which is what makes the match ignore case. The
 * check against a settings value reads it, lets the comparison decide, and only then may write a
 * hash back. A libsodium failure to start or to hash is thrown as std::runtime_error.
 */
#include "app/settings/PasswordStore.h"

#include "app/AppSettings.h"

#include <sodium.h>

#include <stdexcept>

namespace
{

void EnsureSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("the password library could not start");
}

constexpr char kPrefix[] = "$argon2id$";

} // namespace

std::string CPasswordStore::Fold(const std::string& text)
{
    std::string out = text;
    for (char& ch : out)
    {
        // Unsigned, because a signed char would make 0xC0 negative and miss the range tests.
        // Examples: 0x41 becomes 0x61, 0x8A becomes 0x9A.
        const auto c = static_cast<unsigned char>(ch);
        // ASCII and the accented capitals of Windows-1252 (not the multiplication sign).
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            ch = static_cast<char>(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            ch = static_cast<char>(c + 0x10);
        else if (c == 0x9F)
            ch = static_cast<char>(0xFF);
    }
    return out;
}

std::string CPasswordStore::Hash(const std::string& text)
{
    if (text.empty())
        return std::string();
    EnsureSodium();
    const std::string folded = Fold(text);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, folded.data(), folded.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return std::string(out);
}

bool CPasswordStore::IsHashed(const std::string& stored)
{
    return stored.rfind(kPrefix, 0) == 0;
}

bool CPasswordStore::Matches(const std::string& stored, const std::string& typed)
{
    if (stored.empty())
        return typed.empty();
    const std::string folded = Fold(typed);
    if (!IsHashed(stored))
        return Fold(stored) == folded;
    EnsureSodium();
    // A hash string must fit crypto_pwhash_STRBYTES with its terminator, so a longer value cannot
    // be one.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(stored.c_str(), folded.data(), folded.size()) == 0;
}

bool CPasswordStore::CheckAndUpgrade(const char* valueName, const std::string& typed)
{
    const std::string stored = CAppSettings::GetString(valueName, "");
    if (!Matches(stored, typed))
        return false;
    // Reached only after a match, so the hash is made from the right password; an empty value
    // stays empty.
    if (!stored.empty() && !IsHashed(stored))
        CAppSettings::SetString(valueName, Hash(typed));
    return true;
}
