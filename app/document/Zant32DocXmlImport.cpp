// The board document's import of an XML test-list exchange file: the file is read whole by
// CXmlTestListImport, then the document takes its header and tests and saves them at once as
// a board archive under the decided target, which becomes the document's file.
#include "app/document/Zant32Doc.h"

#include "app/AppSettings.h"
#include "app/document/XmlTestListImport.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <sys/stat.h>

namespace
{

// Whether the imported tests may be written to target: a new file, or an existing regular
// file the user agrees to replace (No is the default).
bool MayWriteTarget(const std::string& target)
{
    struct stat st
    {
    };
    if (::lstat(target.c_str(), &st) != 0)
        return true;
    if (!S_ISREG(st.st_mode))
        return false;
    return CPrompt::Message(zant::Format(LoadStr(IDS_BOARD_FILE_EXISTS_REPLACE).c_str(), target.c_str()),
                            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

} // namespace

void CZant32Doc::LoadZantXMLFile(const char* path)
{
    const std::string xmlPath = path != nullptr ? path : "";
    // A changed board gets its question first; Cancel ends here with nothing changed.
    if (!SaveModified())
        return;
    CXmlTestListImport import;
    if (!import.Read(xmlPath))
    {
        CPrompt::Message(zant::Format(LoadStr(IDS_FAILED_TO_OPEN_FILE_282).c_str(), xmlPath.c_str()),
                         MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    DeleteContents();
    m_strCustomer = std::move(import.m_strCustomer);
    m_strBoardType = std::move(import.m_strBoardType);
    m_strPartNumber = std::move(import.m_strPartNumber);
    m_strRevisionNumber = std::move(import.m_strRevisionNumber);
    m_strNotes = std::move(import.m_strNotes);
    m_Tests = std::move(import.m_Tests);
    // Until they are saved the tests belong to no file, so nothing is saved or logged under
    // the previous board's name.
    SetPathName(std::string());
    m_strTitle = LoadStr(IDS_UNTITLED);
    SetModifiedFlag(FALSE);

    Host().OnBoardLoaded(FALSE, m_strNotes.empty() ? FALSE : TRUE);

    const std::string& target = import.m_strTargetPath;
    if (MayWriteTarget(target) && OnSaveDocument(target))
        import.Trace(zant::Format("Saving '%s'...OK", target.c_str()));
    else
    {
        import.Trace(zant::Format("Failure to save '%s'...", target.c_str()));
        SetModified(TRUE, TRUE);
    }
    import.Close();

    UpdateAllViews(nullptr, HintTestList);
    if (GetTestCount() > 0)
        SelectTest(0);
}
