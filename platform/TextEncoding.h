#pragma once
// Texts of the program's files are Windows-1252 bytes; the GUI speaks UTF-8. These are the
// only conversions between the two.
#include <cstdint>
#include <string>
#include <string_view>

namespace zant::platform
{

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined map to the
// C1 control characters of the same value.
std::string Cp1252ToUtf8(std::string_view cp1252);

// UTF-8 to Windows-1252; a character the code page cannot hold becomes '?', and so does a
// malformed UTF-8 sequence.
std::string Utf8ToCp1252(std::string_view utf8);

// UTF-16 code units (as the wide strings of old archives hold them) to Windows-1252.
std::string Utf16ToCp1252(std::u16string_view utf16);

// Case rules for names (settings names, file extensions, group names): A to Z fold to a to z
// and every other byte stays, whatever the locale of the program.
char LowerAscii(char c);
std::string LowerAscii(std::string_view text);
bool EqualNoCaseAscii(std::string_view a, std::string_view b);

// White space as the C locale knows it: blank, tab, line ends, vertical tab, form feed.
inline constexpr std::string_view kBlankChars = " \t\r\n\v\f";
// The text without the leading and trailing characters of chars.
std::string Trim(std::string_view text, std::string_view chars = kBlankChars);

} // namespace zant::platform
