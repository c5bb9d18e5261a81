/*
 * Corrects probe lengths and channel setups in a list of tests, either for one open board after a
 * question or for a folder of board files. The batch runs from the folder picker through
 * ConvertFolder, which loads, changes and writes the boards one at a time and notes each path as
 * converted or failed, to the closing message from FormatReport. The two list operations know
 * nothing of files, so both routes share the same correction. No state is kept between calls.
 */
#include "app/document/LegacyBoardConverter.h"

#include "app/document/BoardArchive.h"
#include "foundation/Archive.h"
#include "foundation/FileException.h"
#include "foundation/FilePath.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "model/Convert.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace
{

// One bit per channel: bits 0 and 1 are channels 1 and 2, bits 2 and 3 are channels 3 and 4.
constexpr int kChannels12 = 0x03;
constexpr int kChannels34 = 0x0C;

// Every listed file with the extension ".zif" in any case, sorted by name.
std::vector<std::string> ListBoards(const std::string& folder)
{
    std::vector<std::string> all;
    CFilePath::FindFiles(all, (folder + "*").c_str());
    std::vector<std::string> boards;
    for (const std::string& path : all)
    {
        if (CBoardArchive::GetFileKind(path) == CBoardArchive::fileBoard)
            boards.push_back(path);
    }
    std::sort(boards.begin(), boards.end());
    return boards;
}

// Reads one board, converts it and writes it to target; false when any of that failed.
bool ConvertOne(const std::string& source, const std::string& target, BOOL bMove, BOOL bModify, std::int64_t now)
{
    CBoardContent board;
    try
    {
        CArchive ar = CArchive::OpenForLoading(source);
        const double dVersion = CBoardArchive::Load(board, ar);
        // A version this low counts as a board that was not read, so nothing is written for it.
        if (dVersion <= 0.01)
            return false;
        if (bMove)
            CLegacyBoardConverter::MoveChannels12To34(board.m_Tests);
        // The version decides as well as the option: a board that does not need the import
        // information keeps its probe lengths even with bModify set.
        if (bModify && CBoardArchive::NeedsImportInformation(dVersion))
            CLegacyBoardConverter::UpdateProbeLengths(board.m_Tests);
        CBoardArchive::WriteFile(board, target, now);
    }
    catch (const CFileException&)
    {
        return false;
    }
    catch (const CArchiveException&)
    {
        return false;
    }
    return true;
}

} // namespace

// The time units carry the same 310 ps (0.31 ns, 3.1e-10 s), while the length units hold
// separately rounded figures: 1.3 inches is 33.02 mm, not the 32.0 used for millimetres. A unit
// without a case of its own is converted from 310 ps with m_dVp at 0.66.
double CLegacyBoardConverter::GetProbeLengthCorrection(int nUnit)
{
    switch (nUnit)
    {
    case HU_FEET:
        return 0.1;
    case HU_INCHES:
        return 1.3;
    case HU_METRES:
        return 0.03;
    case HU_MILLIMETRES:
        return 32.0;
    case HU_NS:
        return 0.31;
    case HU_PS:
        return 310.0;
    case HU_SECONDS:
        return 3.1e-10;
    default:
    {
        CConvert convert;
        convert.m_dVp = 0.66;
        return convert.Convert(310.0, HU_PS, nUnit);
    }
    }
}

void CLegacyBoardConverter::UpdateProbeLengths(TestList& tests)
{
    // Each call subtracts again, so a board must pass here only once. A length of 20.0 mm becomes
    // -12.0.
    for (auto& pTest : tests)
        pTest->m_dProbeLength -= GetProbeLengthCorrection(pTest->m_nHorizontalUnits);
}

BOOL CLegacyBoardConverter::PromptImportInformation(TestList& tests)
{
    if (CPrompt::Message(LoadStr(IDS_IMPORT_INFORMATION_THIS_ZANT), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return FALSE;
    UpdateProbeLengths(tests);
    return TRUE;
}

int CLegacyBoardConverter::MoveChannels12To34(TestList& tests)
{
    int nMoved = 0;
    for (auto& pTest : tests)
    {
        // The whole mask must match: 0x03 becomes 0x0C, while 0x01 or 0x07 stays as it is.
        if (pTest->m_nChannelSetup == kChannels12)
        {
            pTest->m_nChannelSetup = kChannels34;
            ++nMoved;
        }
    }
    return nMoved;
}

CLegacyBoardConverter::CBatchReport CLegacyBoardConverter::ConvertFolder(const std::string& sourceFolder,
                                                                         BOOL bMoveChannels12To34,
                                                                         BOOL bModifyProbeLengths, std::int64_t now)
{
    CBatchReport report;
    report.m_strSourceFolder = sourceFolder;
    // back() needs at least one character, so an empty name is ruled out first; "boards" becomes
    // "boards/".
    if (!report.m_strSourceFolder.empty() && !CFilePath::IsSeparator(report.m_strSourceFolder.back()))
        report.m_strSourceFolder += '/';
    report.m_strTargetFolder = CFilePath::NativePath(report.m_strSourceFolder + LoadStr(IDS_CONVERTED));
    const std::vector<std::string> boards = ListBoards(report.m_strSourceFolder);
    CFilePath::CreateDirectories(report.m_strTargetFolder.c_str());
    for (const std::string& source : boards)
    {
        const CFilePath split(source);
        const std::string target = report.m_strTargetFolder + split.m_strFname + split.m_strExt;
        // A failed board is noted and the loop goes on, so one bad file does not end the batch.
        if (ConvertOne(source, target, bMoveChannels12To34, bModifyProbeLengths, now))
            report.m_Converted.push_back(source);
        else
            report.m_Failed.push_back(source);
    }
    return report;
}

std::string CLegacyBoardConverter::FormatReport(const CBatchReport& report)
{
    std::string text =
        zant::Format(LoadStr(IDS_FILES_CONVERTED_FROM_LEGACY).c_str(), static_cast<int>(report.m_Converted.size()),
                     report.m_strSourceFolder.c_str(), report.m_strTargetFolder.c_str());
    if (!report.m_Failed.empty())
    {
        text += zant::Format(LoadStr(IDS_FILES_COULD_NOT_BE).c_str(), static_cast<int>(report.m_Failed.size()));
        for (const std::string& path : report.m_Failed)
            text += "\n" + CFilePath(path).m_strFname + CFilePath(path).m_strExt;
    }
    return text;
}

BOOL CLegacyBoardConverter::BatchConvertLegacyFiles(BOOL bMoveChannels12To34, BOOL bModifyProbeLengths)
{
    const CFilePath folder = CFilePath::BrowseForFolder(IDS_SELECT_SOURCE_FOLDER_CONTAINING);
    const std::string source = folder.GetPath();
    if (source.empty())
        return FALSE;
    const CBatchReport report = ConvertFolder(source, bMoveChannels12To34, bModifyProbeLengths, CBoardArchive::Now());
    // The TRUE that follows means that the batch ran, even when some of the boards failed.
    CPrompt::Message(FormatReport(report));
    return TRUE;
}
