#pragma once
// The program's prompt: message boxes and file and folder pickers on Qt dialogs.
#include "foundation/Prompt.h"

#include <QStringList>

class QWidget;

class CQtPrompt : public IPrompt
{
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override;
    bool BrowseForFile(bool bOpen, const std::string& title, const std::string& defExt, const std::string& fileName,
                       const std::string& filter, std::string& chosen) override;
    bool BrowseForFolder(const std::string& title, std::string& chosen) override;
    void Beep() override;

    // "description|pattern|...|" as Qt's name filters ("description (pattern)").
    static QStringList ToNameFilters(const std::string& filter);
};
