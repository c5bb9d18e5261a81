#pragma once
// A language file: the translated string table of one language, kept in the program's "lang"
// folder under the language's name with the extension ".lng". One entry per line,
// "<id>=<text>", the text in Windows-1252 with the escapes \n, \t and \\; empty lines and
// lines beginning with ";" are comments. String 319 holds the file's code page, 320 the
// program version it was made for, 512 the language's own name.
#include "foundation/Types.h"

#include <map>
#include <string>

class CLanguageFile
{
public:
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr UINT kMaxId = 0xFFFF;

    // Reads every entry of bytes into out; FALSE with a message in error when the file is
    // not a language file (nothing is kept then).
    static bool Parse(const std::string& bytes, std::map<UINT, std::string>& out, std::string& error);

    // TRUE when name may name a language file: not empty, no path separator, no "..".
    static bool IsPlainName(const std::string& name);
};
