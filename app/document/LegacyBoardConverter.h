#pragma once
// Brings boards of the releases before 14.08 up to date. Their probe lengths were entered for
// an older probe and cable arrangement: opening one asks once whether to correct them (the
// import information question), and the next save writes the current format. The batch
// converts a whole folder of boards into its "Converted" subfolder, optionally moving
// differential tests from channels 1 and 2 to channels 3 and 4 and correcting the probe
// lengths. The source files are never written.
#include "foundation/Types.h"
#include "model/TestSetup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLegacyBoardConverter
{
public:
    using TestList = std::vector<std::unique_ptr<CTestSetup>>;

    // What is taken off the probe length of a test in unit nUnit (a HorizontalUnit code):
    // the length of the old probe's lead in that unit.
    static double GetProbeLengthCorrection(int nUnit);
    // Takes the correction off every test's probe length; nothing limits the result.
    static void UpdateProbeLengths(TestList& tests);
    // The import information question (Yes/No); on Yes corrects the probe lengths and
    // returns TRUE, and the caller marks the board changed.
    static BOOL PromptImportInformation(TestList& tests);
    // Every test on exactly channels 1 and 2 goes to channels 3 and 4; returns how many moved.
    static int MoveChannels12To34(TestList& tests);

    // What a batch did, each file by its full path.
    struct CBatchReport
    {
        std::string m_strSourceFolder;
        std::string m_strTargetFolder;
        std::vector<std::string> m_Converted;
        std::vector<std::string> m_Failed; // unreadable, damaged, unknown version or not written
    };

    // Converts every board file (".zif", any case of letters) of sourceFolder into
    // sourceFolder + "Converted/", created when missing, as version 16.07 boards. A file that
    // cannot be read or written leaves nothing in the target folder. An unknown version shows
    // the board reader's message.
    static CBatchReport ConvertFolder(const std::string& sourceFolder, BOOL bMoveChannels12To34,
                                      BOOL bModifyProbeLengths, std::int64_t now);
    // The closing message: how many were converted, the folders, and each file that failed.
    static std::string FormatReport(const CBatchReport& report);
    // The whole batch: asks for the source folder, converts it and shows the report. FALSE
    // when no folder was chosen.
    static BOOL BatchConvertLegacyFiles(BOOL bMoveChannels12To34, BOOL bModifyProbeLengths);
};
