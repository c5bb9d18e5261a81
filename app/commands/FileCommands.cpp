/*
 * Handles the File menu: saving under a kind of file, opening scanned or XML names, printing a
 * chosen pane, and the questions asked on the way. Install ties each command to a handler and, for
 * some, to a rule that enables its menu action. A save first passes its Can... rule, then gets a
 * name from AskSaveName where one is needed, and the document does the writing. HasExtension
 * decides by file name alone, never by content. Preview and the direct print command share the
 * frame's m_nPrintPane.
 */
#include "app/commands/FileCommands.h"

#include "app/MainFrame.h"
#include "app/ModalRunner.h"
#include "app/Zant32App.h"
#include "app/commands/CommandIds.h"
#include "app/dialogs/BatchImportLegacyFileDlg.h"
#include "app/dialogs/ScanBarcodeDlg.h"
#include "app/document/DatalogInfo.h"
#include "app/printing/AppPrinter.h"
#include "app/printing/ListPrintout.h"
#include "app/printing/PrintAllSelectionDlg.h"
#include "app/printing/PrintRoad.h"
#include "app/views/DatalogView.h"
#include "app/views/WaveformView.h"
#include "app/views/Zant32View.h"
#include "foundation/Archive.h"
#include "foundation/GenerateNextFilename.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QAction>
#include <QFile>
#include <QPrintDialog>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "app/dialogs/NotesDlg.h"
#include "app/dialogs/RenameDatalogFileDlg.h"
#include "app/document/LegacyBoardConverter.h"
#include "app/document/Zant32Doc.h"
#include "model/TestSetup.h"

CBoardArchive::DatalogChoice CFileCommands::AskDatalogBeforeSave(const std::string& oldName, const std::string& newName)
{
    // Only OK reads the choice. Any choice other than choiceRename then counts as delete, so a
    // third choice added to the dialog would delete the datalog until it is handled here.
    CRenameDatalogFileDlg dlg;
    dlg.m_strOldName = oldName;
    dlg.m_strNewName = newName;
    if (dlg.DoModal() != IDOK)
        return CBoardArchive::datalogCancel;
    return dlg.m_nChoice == CRenameDatalogFileDlg::choiceRename ? CBoardArchive::datalogRename
                                                                : CBoardArchive::datalogDelete;
}

std::string CFileCommands::AskWaveformNotes()
{
    CNotesDlg dlg;
    // The dialog's result is not looked at, so empty notes after Cancel depend on the dialog
    // leaving m_strNotes empty.
    dlg.DoModal();
    return dlg.m_strNotes;
}

void CFileCommands::PromptImportInformation(CZant32Doc& doc)
{
    // The document is told only when the converter reports an answer; otherwise it stays as it
    // was.
    if (CLegacyBoardConverter::PromptImportInformation(doc.m_Tests))
        doc.ImportInformationTaken();
}

// --- the File menu's handlers ---------------------------------------------------------------

bool CFileCommands::HasExtension(const std::string& path, const char* ext)
{
    const std::size_t n = std::strlen(ext);
    // This test keeps path.size() - n below from wrapping round, as both are unsigned. A path as
    // long as the extension still passes, so ".zif" alone has the extension ".zif".
    if (path.size() < n)
        return false;
    // Compares the last n characters: for "a.SNAP" and ".snap", n is 5 and the comparison starts
    // at index 1. The casts matter because tolower is undefined for negative char values, which
    // non-ASCII letters can give.
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != std::tolower(static_cast<unsigned char>(ext[i])))
            return false;
    return true;
}

CFileCommands::SaveKind CFileCommands::KindOfName(const std::string& path)
{
    if (HasExtension(path, ".snap"))
        return SaveKind::Snapshot;
    if (HasExtension(path, ".zvf"))
        return SaveKind::Waveform;
    // Board is also the answer for an unknown or absent extension, so a result of Board doesn't
    // prove that the name ends in ".zif"; AskSaveName tests that separately.
    return SaveKind::Board;
}

std::string CFileCommands::AskSaveName(SaveKind kind, const std::string& startFolder, const std::string& suggested)
{
    const char* suffix = kind == SaveKind::Snapshot ? "snap" : kind == SaveKind::Waveform ? "zvf" : "zif";
    const std::string filter = kind == SaveKind::Snapshot ? LoadStr(IDS_SNAPSHOT_FILE_FILTER)
                               : kind == SaveKind::Waveform ? LoadStr(IDS_ORVIN_ZANT_WAVEFORM_FILES)
                                                            : LoadStr(IDS_BOARD_FILE_SAVE_FILTER);
    const std::string title = kind == SaveKind::Waveform ? LoadStr(IDS_ENTER_WAVEFORM_FILENAME) : LoadStr(IDS_SAVE_AS_459);
    std::string start = startFolder;
    // The folder and the suggested name are joined by plain concatenation below, so the separator
    // must be there. An empty folder stays empty, as a lone "/" would point to the root.
    if (!start.empty() && start.back() != '/')
        start += '/';
    std::string chosen;
    if (!CPrompt::Get().BrowseForFile(false, title, suffix, start + suggested, filter, chosen) ||
        chosen.empty())
        return std::string();
    std::string name = chosen;
    // A board may also be written as a snapshot; anything else gets the kind's suffix.
    const bool bFits = kind == SaveKind::Board ? KindOfName(name) != SaveKind::Waveform && (HasExtension(name, ".zif") || HasExtension(name, ".snap"))
                                               : KindOfName(name) == kind;
    // The suffix is appended, not exchanged: a board named "b.txt" becomes "b.txt.zif", and one
    // named "w.zvf" becomes "w.zvf.zif". A snapshot named "s.zif" becomes "s.zif.snap".
    if (!bFits)
        name += std::string(".") + suffix;
    if (kind != SaveKind::Board && KindOfName(name) != kind)
        return std::string();
    // The picker has only dealt with the name as chosen. With a suffix added it may be another
    // file that exists, so the overwrite question has to be asked here.
    if (name != chosen)
    {
        // With an error code exists() doesn't throw; a failed lookup counts as not existing and no
        // question is asked. The name is converted from the local 8-bit encoding to the one Qt
        // uses for file names before the lookup.
        std::error_code ec;
        if (std::filesystem::exists(QFile::encodeName(QString::fromLocal8Bit(name.c_str())).toStdString(), ec) &&
            CPrompt::Message(zant::Format(LoadStr(IDS_REPLACE_EXISTING_FILE).c_str(), name.c_str()),
                             MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return std::string();
    }
    return name;
}

bool CFileCommands::CanSaveAs(const CZant32Doc& doc)
{
    // An untitled board has an empty path and therefore passes, which SaveBoard needs in order to
    // hand it on to SaveBoardAs.
    return !HasExtension(doc.GetPathName(), ".zvf");
}

bool CFileCommands::CanSave(const CZant32Doc& doc)
{
    return CanSaveAs(doc) && doc.IsModified();
}

BOOL CFileCommands::SaveBoardAs(CZant32App& app, CZant32Doc& doc)
{
    // Repeats the menu's rule, so that a direct call keeps to it even when no menu action was
    // disabled first.
    if (!CanSaveAs(doc))
        return FALSE;
    std::string suggested = doc.GetTitle();
    const std::string name = AskSaveName(SaveKind::Board, app.m_strTestfileDir, suggested);
    if (name.empty())
        return FALSE;
    // The result is the document's own; FALSE thus stands for a refused rule, a cancelled question
    // or a failed save alike.
    return doc.OnSaveDocument(name);
}

BOOL CFileCommands::SaveBoard(CZant32App& app, CZant32Doc& doc)
{
    if (!CanSave(doc))
        return FALSE;
    // CanSave has already demanded the modified flag, so an untitled board without changes never
    // reaches the Save As question from here.
    if (doc.GetPathName().empty())
        return SaveBoardAs(app, doc);
    return doc.OnSaveDocument(doc.GetPathName());
}

std::string CFileCommands::WaveformFolder(const std::string& waveformDir, const std::string& boardPath,
                                          const std::string& testFileDir)
{
    std::string folder = waveformDir;
    if (folder.empty())
    {
        // The cut keeps the slash: "/boards/x.zif" gives "/boards/". A path without any slash,
        // such as the empty one of an untitled board, falls back to the test-file folder.
        const std::size_t slash = boardPath.find_last_of('/');
        folder = slash != std::string::npos ? boardPath.substr(0, slash + 1) : testFileDir;
    }
    // SaveWaveform cuts the suggested path at folder.size(), so the separator must be part of the
    // folder or it would be left at the front of the name.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string CFileCommands::SuggestWaveformName(const std::string& folder)
{
    return CGenerateNextFilename::NextNumbered("", folder.c_str(), LoadStr(IDS_WAVEFORM_243).c_str(),
                                               LoadStr(IDS_ZVF).c_str());
}

bool CFileCommands::CanSaveWaveform(CZant32Doc& doc)
{
    const CTestSetup* test = doc.GetCurrentTest();
    return test != nullptr && test->m_wfMeasured.m_bValid;
}

void CFileCommands::SaveWaveform(CZant32App& app, CZant32Doc& doc)
{
    // From here on a current test with a valid measured waveform exists.
    if (!CanSaveWaveform(doc))
        return;
    const std::string folder = WaveformFolder(app.m_strWaveformDir, doc.GetPathName(), app.m_strTestfileDir);
    const std::string suggested = SuggestWaveformName(folder);
    // The suggestion is a full path that begins with folder, while AskSaveName wants folder and
    // name apart. For "/w/" and "/w/Waveform3.zvf" the cut at 3 leaves "Waveform3.zvf". If
    // SuggestWaveformName stopped returning the folder in front, this would cut into the name, or
    // throw for a shorter string.
    const std::string name = AskSaveName(SaveKind::Waveform, folder, suggested.substr(folder.size()));
    if (!name.empty())
        doc.SaveCurrentTestWaveform(name.c_str());
}

// Works on the text alone and never touches the disk; whether the file exists is left to
// OpenScannedFile. An empty result means refused.
std::string CFileCommands::BarcodePath(const std::string& testFileDir, const std::string& scanned)
{
    if (scanned.empty() || scanned.front() == '/' || scanned.front() == '\\')
        return std::string();
    // No part may climb out of the folder, whichever separator it was written with.
    std::size_t start = 0;
    // Takes the text part by part between separators of either sort. For "a/../b" the parts are
    // "a" at 0 and ".." at 2, which ends the search. Only a part that is exactly ".." is refused,
    // so "a..b" passes. A trailing separator gives one last empty part, after which start is past
    // the size and the loop ends.
    while (start <= scanned.size())
    {
        std::size_t end = scanned.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = scanned.size();
        if (scanned.compare(start, end - start, "..") == 0)
            return std::string();
        start = end + 1;
    }
    // A colon in second place is a drive prefix such as "C:", which also names a place of its own.
    if (scanned.size() > 1 && scanned[1] == ':')
        return std::string();
    std::string dir = testFileDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + scanned;
}

void CFileCommands::OpenScannedFile(CZant32App& app, CZant32Doc& doc, const std::string& scanned)
{
    const std::string path = BarcodePath(app.m_strTestfileDir, scanned);
    // As with a remote load: only a regular file, and none larger than a board file may be, so a
    // scanned name never makes the station read a huge file (nor ask about the open board first).
    std::error_code ec;
    // An empty path is refused before the disk is asked. A missing file or a folder gives false
    // here.
    const bool bRegular = !path.empty() && std::filesystem::is_regular_file(path, ec);
    // The size is read only for a regular file. If that read fails, ec is set and the condition
    // below refuses the file, whatever value size then holds.
    const std::uintmax_t size = bRegular ? std::filesystem::file_size(path, ec) : 0;
    if (!bRegular || ec || size > CArchive::kMaxFileBytes)
    {
        // The message shows the text as scanned, not the path built from it.
        CPrompt::Message(zant::Format(LoadStr(IDS_FAILED_TO_OPEN_FILE_282).c_str(), scanned.c_str()), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // XML is imported into the present document, while other names go through the application's
    // open route.
    if (HasExtension(path, ".xml"))
        doc.LoadZantXMLFile(path.c_str());
    else
        app.OpenDocumentFile(path);
}

void CFileCommands::OpenXmlFile(CZant32App& app, CZant32Doc& doc)
{
    std::string chosen;
    if (!CPrompt::Get().BrowseForFile(true, LoadStr(IDS_OPEN_XML_FILE_TITLE), "xml", app.m_strTestfileDir,
                                      LoadStr(IDS_XML_FILE_FILTER), chosen) ||
        chosen.empty())
        return;
    doc.LoadZantXMLFile(chosen.c_str());
}

std::string CFileCommands::SnapshotName(const std::string& title)
{
    // Either character ends the name, whichever comes first: "Amp-2.zif" gives "Amp". A title that
    // starts with one of them gives an empty name, as does a title with neither.
    const std::size_t cut = title.find_first_of(".-");
    return cut == std::string::npos ? std::string() : title.substr(0, cut);
}

namespace
{

// Hands the Print dialog's choice to the chosen pane and prints or previews it.
void PrintChosenPane(CMainFrame& frame, bool bPreview)
{
    CPrintAllSelectionDlg dlg(&frame);
    if (dlg.DoModal() != IDOK)
        return;
    const std::string& comment = CPrintAllSelectionDlg::PrintSelectionComment();
    CAppPrinter& printer = frame.GetPrinter();
    // Generic because the datalog and test list panes are different types; each must offer
    // m_PrintInfo, PrintDirect and MakePrintout. The options are stored in the pane before
    // printing, where a later print of the active pane finds them.
    auto run = [&](auto* pane)
    {
        if (!pane)
            return;
        pane->m_PrintInfo.PrintAll = dlg.m_nPrintAll != 0 ? TRUE : FALSE;
        pane->m_PrintInfo.Comment = comment;
        if (!bPreview)
        {
            pane->PrintDirect();
            return;
        }
        // Only the preview needs the printer at this point, so only this branch tests for it.
        if (!printer.IsAvailable())
        {
            CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        const auto printout = pane->MakePrintout();
        CPrintRoad::Preview(*printout, printer, pane);
    };
    // Only a preview sets the pane that ID_FILE_PRINT_ACTIVE prints later; a plain print leaves it
    // alone.
    if (bPreview)
        frame.m_nPrintPane = dlg.m_nPrintout;
    // The choice is 0 for the waveform, 1 for the datalog and 2 for the test list, the same
    // numbers that ID_FILE_PRINT_ACTIVE compares. A pane that doesn't exist is skipped silently.
    if (dlg.m_nPrintout == 0)
    {
        // The waveform page has no items to choose: it takes the comment only.
        if (CWaveformView* pane = frame.m_pWaveformView)
        {
            pane->m_PrintInfo.Comment = comment;
            if (bPreview)
                pane->PreviewDirect();
            else
                pane->PrintDirect();
        }
    }
    else if (dlg.m_nPrintout == 1)
        run(frame.m_pDatalogView);
    else if (dlg.m_nPrintout == 2)
        run(frame.m_pTestListView);
}

} // namespace

void CFileCommands::Install(CMainFrame& frame, CZant32App& app, CZant32Doc& doc)
{
    // The handlers run long after Install has returned and hold these plain pointers, so frame,
    // application and document must outlive the registry's entries.
    CMainFrame* f = &frame;
    CZant32App* a = &app;
    CZant32Doc* d = &doc;
    frame.SetCommandHandler(ID_FILE_NEW, [a] { a->OnFileNew(); });
    frame.SetCommandHandler(ID_FILE_OPEN, [a] { a->OnFileOpen(); });
    frame.SetCommandHandler(ID_FILE_OPEN_XML_FILE, [f] { f->OnFileOpenXmlFile(); });
    frame.SetCommandHandler(ID_FILE_EXIT, [f] { f->close(); });
    frame.SetCommandHandler(ID_FILE_SCAN_BARCODE,
                            [a, d, f]
                            {
                                CScanBarcodeDlg dlg(f);
                                if (dlg.DoModal() != IDOK)
                                    return;
                                OpenScannedFile(*a, *d, dlg.m_strBarcode);
                            });
    // The third argument is the rule that sets the action's enabled state; the handler tests the
    // same rule again through SaveBoard.
    frame.SetCommandHandler(
        ID_FILE_SAVE, [a, d] { SaveBoard(*a, *d); }, [d](QAction& act) { act.setEnabled(CanSave(*d)); });
    frame.SetCommandHandler(
        ID_FILE_SAVE_AS, [a, d] { SaveBoardAs(*a, *d); }, [d](QAction& act) { act.setEnabled(CanSaveAs(*d)); });
    frame.SetCommandHandler(
        ID_FILE_SAVE_SNAPSHOT,
        [a, d]
        {
            // A title without "." or "-" suggests no name, so the picker then starts with the
            // folder alone.
            const std::string name = AskSaveName(SaveKind::Snapshot, a->m_strTestfileDir, SnapshotName(d->GetTitle()));
            if (!name.empty())
                d->SaveToFile(name.c_str());
        },
        [d](QAction& act) { act.setEnabled(!d->m_BoardLines.empty()); });
    frame.SetCommandHandler(ID_FILE_BATCH_CONVERT_LEGACY_FILES,
                            [d, f]
                            {
                                // Asked only when there are unsaved changes, and before the
                                // options dialog, so No leaves everything untouched.
                                if (d->IsModified() &&
                                    CPrompt::Message(LoadStr(IDS_CHANGES_TO_THE_CURRENT_FILE),
                                                     MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                                    return;
                                CBatchImportLegacyFileDlg dlg(f);
                                if (dlg.DoModal() != IDOK)
                                    return;
                                d->BatchConvertLegacyFiles(dlg.m_bMoveDiffTests12To34, dlg.m_bModifyProbeLengths);
                            });
    frame.SetCommandHandler(
        ID_WAVEFORM_SAVE_WAVEFORM, [a, d] { SaveWaveform(*a, *d); },
        [d](QAction& act) { act.setEnabled(CanSaveWaveform(*d)); });
    frame.SetCommandHandler(ID_FILE_PRINT, [f] { PrintChosenPane(*f, false); });
    frame.SetCommandHandler(ID_FILE_PRINT_PREVIEW, [f] { PrintChosenPane(*f, true); });
    frame.SetCommandHandler(ID_FILE_PRINT_ACTIVE,
                            [f]
                            {
                                // The pane of the last preview, with the options it kept.
                                if (f->m_nPrintPane == 0 && f->m_pWaveformView)
                                    f->m_pWaveformView->PrintDirect();
                                else if (f->m_nPrintPane == 1 && f->m_pDatalogView)
                                    f->m_pDatalogView->PrintDirect();
                                else if (f->m_nPrintPane == 2 && f->m_pTestListView)
                                    f->m_pTestListView->PrintDirect();
                            });
    frame.SetCommandHandler(ID_FILE_PRINT_SETUP,
                            [f]
                            {
                                // The print dialog works on the frame's own printer, so what the
                                // user accepts remains set for later prints; without a printer
                                // object there is nothing to edit.
                                QPrinter* printer = f->GetPrinter().Get();
                                if (printer == nullptr)
                                {
                                    CPrompt::Message(LoadStr(IDS_UNABLE_TO_OPEN_DEFAULT), MB_OK | MB_ICONEXCLAMATION);
                                    return;
                                }
                                QPrintDialog dlg(printer, f);
                                CModalRunner::Run(dlg);
                            });
    frame.SetCommandHandler(
        ID_FILE_PRINT_ALL_WAVEFORMS, [d] { d->PrintAllTests(CDatalogInfo()); },
        [d](QAction& act) { act.setEnabled(!d->m_BoardLines.empty()); });
}
