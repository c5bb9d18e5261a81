#pragma once
// The stored form of the station's passwords: a salted Argon2id hash (libsodium's password
// string, salt and costs inside it) of the text folded to one letter case, so the comparison
// ignores case. A value stored as plain text by an earlier version still matches, ignoring
// case, and is replaced by its hash once it has been typed correctly.
#include <string>

class CPasswordStore
{
public:
    static constexpr const char* kAdminValue = "Password";
    static constexpr const char* kOperatorValue = "OpPassword";

    // The text in the one letter case that is hashed.
    static std::string Fold(const std::string& text);
    // A new salted hash of the folded text; empty for an empty text (no password).
    static std::string Hash(const std::string& text);
    // TRUE when stored holds a hash (and not an earlier version's plain text).
    static bool IsHashed(const std::string& stored);
    // TRUE when typed is the password that stored holds (a hash or plain text).
    static bool Matches(const std::string& stored, const std::string& typed);

    // The stored password of a settings value; rewritten as a hash when it was plain text and
    // typed matched it. TRUE when it matched.
    static bool CheckAndUpgrade(const char* valueName, const std::string& typed);
};
