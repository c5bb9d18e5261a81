#pragma once
// Locale-independent formatting and parsing of numbers, and the one checked conversion of a
// double to an int. A station whose locale writes a decimal comma reads and writes the same
// files as any other.
#include <cstdarg>
#include <string>

namespace zant
{

// printf-style formatting in the "C" locale ("%e" of 50 gives "5.000000e+01").
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// atof semantics in the "C" locale: the longest leading number, 0.0 when there is none.
double AtoF(const char* text);
inline double AtoF(const std::string& text) { return AtoF(text.c_str()); }

// atoi semantics without undefined behaviour: leading blanks, an optional sign and digits;
// 0 when there are none; values beyond the int range saturate.
int AtoI(const char* text);
inline int AtoI(const std::string& text) { return AtoI(text.c_str()); }
long long AtoLL(const char* text);

// Truncation toward zero as a C cast does, but defined everywhere: NaN gives 0 and values
// beyond the int range saturate at INT_MIN or INT_MAX.
int TruncToInt(double value);

} // namespace zant
