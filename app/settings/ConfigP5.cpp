/*
 * Finds the language files beside the program and lets the user choose one of them or the built-in
 * English. ListLanguages collects the names from disk, OnInitDialog puts them in the list and
 * marks the entry that matches m_strLanguage, and OnOK takes a different choice back into that
 * member. m_strExeDir and m_strLanguage have to be filled before OnInitDialog runs.
 */
#include "app/settings/ConfigP5.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "platform/TextEncoding.h"
#include "resources/StringIds.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <filesystem>

using zant::platform::EqualNoCaseAscii;

namespace
{

// Both spellings are tried because a file system may tell them apart; where it does not, the same
// files turn up twice and ListLanguages drops the repeats.
constexpr const char* kFolders[] = {"lang", "Lang"};

} // namespace

CConfigP5::CConfigP5(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQt(LoadStr(IDS_LANGUAGE_LABEL)), this));
    m_pList = new QComboBox(this);
    layout->addWidget(m_pList);
    layout->addStretch(1);
}

bool CConfigP5::HasLanguageFolder(const std::string& exeDir)
{
    std::error_code ec;
    for (const char* folder : kFolders)
        if (std::filesystem::is_directory(exeDir + folder, ec))
            return true;
    return false;
}

std::vector<std::string> CConfigP5::ListLanguages(const std::string& exeDir)
{
    std::vector<std::string> names{LoadStr(IDS_ENGLISH_316)};
    for (const char* folder : kFolders)
    {
        // A missing folder sets ec, which ends the loop at once without an exception.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(exeDir + folder, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::filesystem::path& p = it->path();
            std::error_code fileEc;
            if (p.extension() != ".lng" || !std::filesystem::is_regular_file(p, fileEc))
                continue;
            std::string name = p.filename().string();
            // "german.v2.lng" becomes "german" and then "German"; ".x.lng" leaves an empty name
            // and is skipped.
            name = name.substr(0, name.find('.'));
            if (name.empty())
                continue;
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
            if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return EqualNoCaseAscii(n, name); }))
                names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void CConfigP5::OnInitDialog()
{
    m_pList->clear();
    int selected = -1;
    for (const std::string& name : ListLanguages(m_strExeDir))
    {
        // The count before the entry is added is the index it will get.
        if (EqualNoCaseAscii(name, m_strLanguage))
            selected = m_pList->count();
        m_pList->addItem(ToQt(name));
    }
    // Qt selects the first item added to an empty list, so -1 has to be set explicitly when
    // nothing matches; OnOK then keeps the stored language.
    m_pList->setCurrentIndex(selected);
}

void CConfigP5::OnOK()
{
    // The stored spelling stays while its entry is chosen.
    if (m_pList->currentIndex() >= 0 && !EqualNoCaseAscii(FromQt(m_pList->currentText()), m_strLanguage))
        m_strLanguage = FromQt(m_pList->currentText());
}
