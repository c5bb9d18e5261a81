#pragma once
// The board document: the one board file that is open. Its header texts, its test list with
// the current test, its test groups, a ring of earlier measurements of the current test for
// the overlay display, the lines of its datalog file and of the current board not yet logged,
// the autolog and unattended flags and the board information last entered. The panes show it,
// the main frame and the test loop change it, and every change reaches the panes as a hint.
// What it needs of the station around it (settings, access, the instrument, questions to the
// user) it asks of its host (DocumentHost.h); it runs no dialog and points at nothing above
// app/document/.
#include "app/document/DatalogLine.h"
#include "app/document/DocumentHost.h"
#include "app/document/DocumentPane.h"
#include "app/document/UpdateHint.h"
#include "foundation/Types.h"
#include "model/TestSetup.h"
#include "model/Waveform.h"
#include "model/ZSpread.h"

#include <QMetaObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CBoardContent;
class CDatalogInfo;

// The pictures of a test's state: index into the application's status images, and the id of
// the 16x16 bitmap used for printing (0: none), for a test status and a group-spread status.
int GetTestStatusImageIndex(int testStatus, int groupStatus);
int GetTestStatusBitmapId(int testStatus, int groupStatus);

class CZant32Doc
{
public:
    static constexpr int kGroupCount = 5;

    // Reads Autolog and the board information last entered; pHost answers for the station
    // (nullptr: a document with no application around it).
    explicit CZant32Doc(IDocumentHost* pHost = nullptr);
    virtual ~CZant32Doc(); // writes them back

    // The station around the document, or nullptr when it has none.
    IDocumentHost* GetHost() const { return m_pHost; }

    CZant32Doc(const CZant32Doc&) = delete;
    CZant32Doc& operator=(const CZant32Doc&) = delete;

    // --- panes ----------------------------------------------------------------------------
    void AddView(IDocumentPane* pView);
    void RemoveView(IDocumentPane* pView);
    const std::vector<IDocumentPane*>& GetViews() const { return m_Views; }
    // Tells every pane what changed; pHint stays the sender's and lives for this call only.
    void UpdateAllViews(IDocumentPane* pSender, int nHint, const CUpdateHintObject* pHint = nullptr);
    // The first pane of that class (or derived from it), else nullptr.
    IDocumentPane* FindView(const QMetaObject& cls) const;
    template <class T> T* FindView() const { return dynamic_cast<T*>(FindView(T::staticMetaObject)); }

    // --- file, title and modified state -------------------------------------------------
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    virtual BOOL IsModified() const { return m_bModified; }
    // Stores the modified flag only, leaving the title and m_bTestListChanged alone.
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    // Marks the document changed (and the test list when bTestListChanged); the title gets
    // one "*" when it becomes modified. A waveform file is never marked modified.
    void SetModified(BOOL bTestListChanged, BOOL bModified);
    // The document was read from a ".zvf" waveform file.
    bool IsWaveformFile() const;

    // Empties the document for File/New and before a file is read.
    virtual void DeleteContents();
    // An empty, untitled board.
    virtual BOOL OnNewDocument();
    // Before the board is closed or replaced: asks whether a changed board is to be saved.
    // FALSE when the user cancels or the save fails; the board then stays open.
    virtual BOOL SaveModified();
    // Writes the board file; FALSE when it could not be written.
    virtual BOOL OnSaveDocument(const std::string& path);

    // --- tests and selection ------------------------------------------------------------
    int GetTestCount() const { return static_cast<int>(m_Tests.size()); }
    CTestSetup& GetTest(int index);
    // The current test, or nullptr when there is none.
    CTestSetup* GetCurrentTest();
    // Appends a copy of test (it gets a new run-time identity); returns its index.
    int AddTest(const CTestSetup& test);
    // Selects only the test at index and makes it current; hint 1. Throws std::out_of_range.
    void SelectTest(int index);
    void SelectAllTests(BOOL bSelect);
    int GetSelectedTestCount() const;
    int CountTestsWithState(const int& state) const;
    // Removes the selected tests (copies to the cut buffer first, in list order, when asked).
    void DeleteSelectedTests(BOOL bToCutBuffer);
    // Shows the current test's channels on the instrument (all off when there is none).
    void SetInstrumentChannelsForCurrentTest();
    void ResetAllTestResults();
    // Results reset, measured waveforms emptied, the current board's lines emptied; hint 4.
    void ClearAllWaveforms();

    // --- overlay ring -------------------------------------------------------------------
    void AddOverlayWaveform(const CWaveform& wf, int testId);
    void ClearOverlayWaveforms();
    void DeleteOverlayWaveform(int index);
    int GetOverlayWaveformCount() const { return static_cast<int>(m_Overlays.size()); }
    // The ring's capacity (0 off, 2, 5, 10, 20, 50, 5000): the oldest go first; hint 2.
    void SetOverlayWaveformLimit(int limit);

    // --- a new measurement ----------------------------------------------------------------
    // What a test's new measurement changed: the tests whose board lines were made again
    // (the measured test first, then those of its group whose spread or spread status moved).
    struct SMeasurementChange
    {
        std::vector<int> tests;
        BOOL bHadResult = FALSE; // whether the measured test had a result before
        // The board lines made again: nLineCount of them from nFirstLine on (lines that came
        // or went move those after them).
        int nFirstLine = 0;
        int nLineCount = 0;
    };
    // Stores wf as the measured waveform of the test at index (evaluating it), adds it to the
    // overlay ring, updates its group's spread and the board's lines of the tests that
    // changed. Nothing for an index outside the board.
    SMeasurementChange TakeMeasurement(int index, const CWaveform& wf);

    // --- groups -------------------------------------------------------------------------
    void UpdateAllGroupSpreads();
    // Throws std::out_of_range for an index outside the groups.
    void UpdateGroupSpread(int group);
    // Takes five edited groups back (the group dialog's result); clears the group of every
    // test whose group became empty, recomputes the spreads; hint 1.
    void ApplyEditedGroups(const std::vector<CZSpread>& edited);

    // --- board details ------------------------------------------------------------------
    // Takes the board details back from their editor; FALSE (nothing changed) when they are
    // the same as before. Marks the board changed otherwise.
    BOOL ApplyBoardDetails(const std::string& boardType, const std::string& customer, const std::string& partNumber,
                           const std::string& revisionNumber, const std::string& notes);
    // The board file's time in the locale's long date and time, as the board details show it.
    std::string FormatTimestamp() const;

    // --- datalog ------------------------------------------------------------------------
    // The datalog folder (bFile FALSE), or the datalog file of the board (bFile TRUE).
    std::string GetDatalogFilePath(BOOL bFile) const;
    int GetSelectedDatalogLineCount() const;
    // Reads the board's datalog (path, or GetDatalogFilePath(TRUE) when null) into
    // m_DatalogLines, checking and if need be upgrading it on the way. A board without a
    // datalog gets no lines and no file. No hint is sent: the callers update the panes.
    void LoadDatalogFile(const char* path = nullptr);

    // --- board, snapshot and waveform files (Zant32DocFiles.cpp) --------------------------
    // Opens the file at path by its extension (".zif", ".snap", ".zvf"; ".tst" and others are
    // refused and leave an empty board under that path). FALSE, with the document as it was,
    // when the file cannot be read, is damaged or has an unknown version.
    virtual BOOL OnOpenDocument(const std::string& path);
    // Storing: the board as version 16.07 (a snapshot under a ".snap" name). Loading: by the
    // archive's extension, as OnOpenDocument; the document changes only when read whole.
    void Serialize(CArchive& ar);
    // The board archive alone; loading stores the version read (0 when unknown) in *pVersion.
    void SerializeBoardFile(CArchive& ar, double* pVersion);
    // Reads a waveform file into the document (loading archives only).
    void LoadZvfFile(CArchive& ar);
    // Writes the board to path (a snapshot when it ends in ".snap"); FALSE when it failed.
    BOOL SaveToFile(const char* path);
    // A version 14.08 waveform file of test with the board's header texts and time stamp.
    BOOL WriteZvfFile(const char* path, CTestSetup* test, const std::string& notes, std::vector<CWaveform>& overlays);
    // The notes the host asks for, then the current test with the overlays into a waveform file.
    BOOL SaveCurrentTestWaveform(const char* path);
    BOOL IsZvfFile() const { return IsWaveformFile() ? TRUE : FALSE; }
    // Marks the board changed after the import information of an old board was taken in
    // (a waveform file stays unmodified).
    void ImportInformationTaken();
    void UpdateProbeLengths();
    // Converts a folder of old boards into its "Converted" subfolder; leaves a new board.
    void BatchConvertLegacyFiles(BOOL bMoveChannels12To34, BOOL bModifyProbeLengths);
    // Imports an XML test-list exchange file as the board and saves it at once as a board file
    // (Zant32DocXmlImport.cpp). A changed board is offered for saving first; when the save
    // fails or is refused the imported tests stay untitled and modified.
    void LoadZantXMLFile(const char* path);

    // --- datalogging (Zant32DocDatalogging.cpp) ------------------------------------------
    // Selects the next test; at the end of the board selects test 0 and logs the board
    // (autolog; asking unless unattended) or clears it. TRUE when the board has ended.
    BOOL AdvanceToNextTest(int nUnused);
    // Logs the current board: one record per test appended to the datalog, then the
    // autosaved waveform files, snapshot and printout the information asks for, then the
    // board cleared; hint 16. Without bAsk the texts that are not null replace serial
    // number, job number, barcode and user field 1. FALSE when the board was not logged
    // (refused, cancelled, or the datalog could not be opened or written; the message says
    // which); TRUE when it was logged or there was nothing to log.
    BOOL UpdateDatalog(BOOL bAsk, const char* serialNumber, const char* jobNumber, const char* barcode,
                       const char* userField1);
    // The board information; with bAsk from the remembered values through the information
    // dialog (FALSE when cancelled), else dated now with empty board numbers.
    BOOL FillDatalogInfo(CDatalogInfo& info, BOOL bAsk);
    // One waveform file per measured test, "<serial> <description>.zvf" (numbered when taken)
    // in the info's target folder.
    void AutoSaveWaveforms(const CDatalogInfo& info);
    // "<serial>.snap" in the info's target folder: the board with every measurement.
    void SaveBoardSnapshot(const CDatalogInfo& info);
    void PrintAllTests(const CDatalogInfo& info);
    // One line per test with a result, in test order, board ID 0.
    void RebuildBoardDatalogLines();
    // The same after the results of the tests at these indexes changed (bHadResult: whether
    // the first of them had a result before): only their lines are made again. Lines that do
    // not match the results are all made again.
    void RebuildBoardDatalogLines(const std::vector<int>& changed, BOOL bHadResult);
    // Removes every board with a selected line from the datalog and reads it again; hint 16.
    void DeleteSelectedDatalogEntries();
    // Writes edited in place of line index, in the file and in memory; hint 16. FALSE (nothing
    // changed) when the file could not be opened or the line was not found in it.
    BOOL ReplaceDatalogLine(int index, const CDatalogLine& edited);
    // The text as a part of a file name: separators, ".." and characters that file names may
    // not hold become "_", so that the name stays in its folder.
    static std::string MakeSafeFileNamePart(const std::string& text);
    // The serial number the information dialog proposes after last.
    static std::string NextSerialNumber(const std::string& last);

    // Members, in the order of the board archive where they are stored.
    std::int64_t m_Timestamp = 0;
    std::string m_strPartNumber;
    std::string m_strBoardType;
    std::string m_strCustomer;
    std::string m_strRevisionNumber;
    std::string m_strNotes;
    std::vector<std::unique_ptr<CTestSetup>> m_CutBuffer;
    std::vector<std::unique_ptr<CTestSetup>> m_Tests; // each test keeps its identity
    int m_nCurrentTest = -1;
    std::vector<CZSpread> m_Groups; // none, or exactly five once edited or loaded
    int m_nOverlayTestId = 0;
    std::vector<CWaveform> m_Overlays;
    std::vector<CDatalogLine> m_DatalogLines;
    std::vector<CDatalogLine> m_BoardLines;
    BOOL m_bAutolog = FALSE;
    BOOL m_bUnattended = FALSE;
    std::string m_strLastBarcode;
    std::string m_strLastDatecode;
    std::string m_strLastJobNumber;
    std::string m_strLastOperator;
    std::string m_strLastSerialNumber;
    std::string m_strUserFieldValue[4];
    int m_nOverlayLimit = 0;
    int m_nOverlayNewest = 0;
    BOOL m_bTestListChanged = FALSE;
    std::string m_strExtraHeader;

private:
    // The spread of a group; with pMoved, the tests whose spread or spread status moved are
    // added to it (except the one it starts with, which must be of the group).
    void UpdateGroupSpread(int group, std::vector<int>* pMoved);
    // RebuildBoardDatalogLines(changed, bHadResult), giving the lines it made again.
    void RebuildBoardLines(const std::vector<int>& changed, BOOL bHadResult, int& nFirstLine, int& nLineCount);

    // Where the board's lines and the groups' tests are, so that a new measurement makes
    // again only the lines that changed and walks only its own group. Made by the full
    // rebuilds (RebuildBoardDatalogLines(), UpdateAllGroupSpreads()), kept by TakeMeasurement
    // and dropped when the document itself changes its tests. Code that changes m_Tests
    // directly makes the lines again afterwards, as the board commands do; besides, every entry
    // is checked against m_Tests where it is used, and one that no longer holds costs a walk
    // of the board that makes the index again.
    struct SIndexedTest
    {
        int nPosition;           // in m_Tests
        const CTestSetup* pTest; // the test that was there
    };
    // The entry still names the test at its position.
    bool IsIndexed(const SIndexedTest& entry) const;
    void IndexGroups();
    void DropIndexes();
    std::vector<SIndexedTest> m_BoardLineTests; // the test of each line of m_BoardLines
    bool m_bBoardLinesIndexed = false;
    std::vector<std::vector<SIndexedTest>> m_GroupTests; // the tests of each group in board order
    bool m_bGroupsIndexed = false;
    // The means of each group's tests as its last walk found them, known until the groups are
    // indexed again: a measurement that keeps its test within them leaves the spread as it was.
    struct SGroupRange
    {
        bool bKnown = false;
        double dMin = 0.0;
        double dMax = 0.0;
    };
    std::vector<SGroupRange> m_GroupRanges;
    // When the measured test's old mean (bHadResult) lay strictly inside its group's range and
    // its new one lies within it, the test takes the group's spread and TRUE comes back;
    // else nothing is changed and the group has to be walked.
    BOOL KeepGroupSpread(int group, int measured, BOOL bHadResult, double dOldMean);
    // Replaces the contents by a board read whole from path; the board's follow-ups after.
    void TakeBoard(CBoardContent& board, const std::string& path, int nKind, double dVersion, BOOL bMarkModified);
    // The contents as a board to write, lent out and given back by the caller.
    void LendBoard(CBoardContent& board);
    void ReturnBoard(CBoardContent& board);

    // The station's answers (never null: a detached document has a host of its own).
    IDocumentHost& Host() const;

    IDocumentHost* m_pHost = nullptr;
    std::vector<IDocumentPane*> m_Views;
    std::string m_strPathName;
    std::string m_strTitle;
    BOOL m_bModified = FALSE;
};
