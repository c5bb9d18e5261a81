#pragma once
// The "Language" page: the language of the program's texts, from the language files beside
// the program and the built-in English. The sheet shows it only when a language folder exists.
#include "app/settings/ConfigPage.h"

#include <string>
#include <vector>

class QComboBox;

class CConfigP5 : public CConfigPage
{
    Q_OBJECT
public:
    explicit CConfigP5(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;

    // TRUE when exeDir holds a language folder ("lang" or "Lang").
    static bool HasLanguageFolder(const std::string& exeDir);
    // The languages offered: each language file's name up to its first point with an
    // upper-case first letter, and English; sorted, each once.
    static std::vector<std::string> ListLanguages(const std::string& exeDir);

    std::string m_strLanguage;
    std::string m_strExeDir; // the program's folder, given by the sheet

    QComboBox* m_pList = nullptr; // 1133
};
