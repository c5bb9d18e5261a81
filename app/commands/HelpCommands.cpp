/*
 * Opens the user guide from the program's folder and sends the remaining Help commands to the
 * application. Topics, index and using help all lead to the same guide.
 */
#include "app/commands/HelpCommands.h"

#include "app/MainFrame.h"
#include "app/QtText.h"
#include "app/Zant32App.h"
#include "app/commands/CommandIds.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <filesystem>

void CHelpCommands::OnHelpTopics(const std::string& exeDir)
{
    std::string dir = exeDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string path = dir + LoadStr(IDS_USER_GUIDE_FILE);
    // With the error code a failed lookup doesn't throw but counts as a missing guide. The file is
    // tested before it is opened, so that code 2 and code 31 stay distinct in the message.
    std::error_code ec;
    int code = 0;
    if (!std::filesystem::is_regular_file(path, ec))
        code = 2; // file not found
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str()))))
        code = 31; // no program is associated
    if (code != 0)
        CPrompt::Message(zant::Format(LoadStr(IDS_FAILED_TO_LOAD_FILE_GUIDE).c_str(), path.c_str(), code),
                         MB_OK | MB_ICONEXCLAMATION);
}

void CHelpCommands::Install(CMainFrame& frame, CZant32App& app)
{
    CZant32App* a = &app;
    // The folder is asked for when the command runs, not when it is installed.
    for (UINT id : {static_cast<UINT>(ID_HELP_TOPICS), static_cast<UINT>(ID_HELP_INDEX), static_cast<UINT>(ID_HELP_USING)})
        frame.SetCommandHandler(id, [] { OnHelpTopics(CZant32App::GetExeDirectory()); });
    frame.SetCommandHandler(ID_HELP_ABOUT_ZANT, [a] { a->OnAppAbout(); });
    frame.SetCommandHandler(ID_HELP_VISIT_ORVIN_WEBSITE, [a] { a->OnVisitWebsite(); });
    frame.SetCommandHandler(ID_HELP_CHECK_FOR_UPDATES, [a] { a->OnCheckForUpdates(); });
}
