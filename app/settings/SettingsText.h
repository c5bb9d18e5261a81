#pragma once
// Small helpers of the settings pages: trimming, folder names that end in "/" and compare
// with either separator, with or without the trailing one.
#include "platform/TextEncoding.h"

#include <string>

namespace zant::settings
{

// The text without leading and trailing white space.
using zant::platform::Trim;
// A non-empty folder with "/" at its end (a trailing "\" becomes "/").
std::string WithTrailingSeparator(const std::string& folder);
// TRUE when both name the same folder: "\" and "/" alike, a trailing separator ignored.
bool SameFolder(const std::string& a, const std::string& b);

} // namespace zant::settings
