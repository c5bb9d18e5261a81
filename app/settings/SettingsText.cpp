#include "app/settings/SettingsText.h"

namespace zant::settings
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Normalised(const std::string& folder)
{
    std::string s = folder;
    for (char& c : s)
        if (c == '\\')
            c = '/';
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

std::string Trim(const std::string& text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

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
