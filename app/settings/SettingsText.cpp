/*
 * Brings folder names to one form, for storing with a closing slash and for comparing; the
 * comparison respects letter case.
 */
#include "app/settings/SettingsText.h"

namespace zant::settings
{

namespace
{

std::string Normalised(const std::string& folder)
{
    std::string s = folder;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    // Stopping at one character keeps the root "/" from becoming empty; "C:\data\\" becomes
    // "C:/data".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

std::string WithTrailingSeparator(const std::string& folder)
{
    if (folder.empty())
        return folder;
    std::string s = folder;
    if (s.back() == '\\')
        s.back() = '/';
    else if (s.back() != '/')
        s += '/';
    return s;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    return Normalised(a) == Normalised(b);
}

} // namespace zant::settings
