#pragma once
// The vertical calibration of the instrument against reference airlines, and the check of an
// existing calibration: row by row over the seven airlines, channel A, channel B and both
// together; the table validated and stored in the instrument's memory; the calibration and
// check logs; and the maintenance buttons of the instrument (memory, serial, calibration
// date, HF precompensation, cable lengths, relays). Closing reloads the stored calibration,
// so whatever was not saved is dropped.
#include "app/dialogs/ZantDialog.h"
#include "instrument/CalNail.h"
#include "instrument/CalPt.h"
#include "model/TestSetup.h"

#include <QFont>
#include <QIcon>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CDoubleEdit;
class COrvinDebugTextFile;
class COrvinWorm;
class CStatusImageList;
class CWaveformWnd;
class CZantUSB;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QToolButton;

class CCalibrateDlg : public CZantDialog
{
    Q_OBJECT
public:
    static constexpr int kCheckSlots = 42;
    enum EntryState
    {
        entryNotDone = 0,
        entryDone = 1,
        entryFailed = 3,
    };
    // What the plot shows for one test: axes, labels, limits and the readout rows.
    struct SReadout
    {
        std::string strLabel;
        std::string strText;
        int nStatus; // the status whose colour the row takes
    };
    struct SPlotView
    {
        double dOhmsPerDiv = 0.0;
        double dBottom = 0.0, dTop = 0.0;
        double dUpperLimit = 0.0, dLowerLimit = 0.0;
        BOOL bIntermediate = FALSE;
        double dUpperIntermediate = 0.0, dLowerIntermediate = 0.0;
        int nLabelMin = 0, nLabelMax = 400;        // the plot's label range (cursor values)
        std::vector<std::string> verticalLabels;   // 8 values and the unit
        double dFullScalePs = 0.0;
        std::vector<std::string> horizontalLabels; // 10 values and the unit
        double dTestFrom = 0.0, dTestTo = 0.0;     // in the test's unit
        double dCursorFullScalePs = 0.0;
        int nLimitStyle = -1;                      // -1 none, 0 box, 1 hatched, 2 envelope
        BOOL bTraces = FALSE;                      // main and reference traces shown
        int nResultStatus = StatusUntested;
        std::vector<SReadout> readouts;
    };

    // pImages: the status pictures of the entry and result icons (the dialog's own when null).
    CCalibrateDlg(CZantUSB* pInstrument, const CStatusImageList* pImages = nullptr, QWidget* parent = nullptr);
    ~CCalibrateDlg() override;

    void OnInitDialog() override;
    // The close box: closes at once with a complete table, else after the question.
    void OnCancel() override;

    // --- procedure ----------------------------------------------------------------------
    void BuildCalTest(CTestSetup& test, int mask, int row) const;
    BOOL MeasureRow(BOOL bCalibrate);
    void AdvanceRow();
    void OnStore();
    int ValidateCalTable();
    int ValidateCalPt(CCalPt& entry);
    int GetProgressPercent() const;
    void OnReset();
    void OnSelectRow(int row);
    void LoadReferenceRow(int row);
    void OnCalibrate();
    void OnCheck();

    // --- display ------------------------------------------------------------------------
    void ShowProgress(int percent);
    void ShowEntryStates();
    void SelectChannelPair(BOOL bPair12);
    void ShowResults();
    void ShowSelectedWaveform();
    void ShowTestInPlot(CTestSetup& test);
    void SetupPlotForTest(CTestSetup& test);
    void ShowNailList(int mask);
    void ShowRelayCounts();
    void ShowCalDue();
    void ShowCableLengths(QListWidget& list);
    void ShowPromptLines();
    // The plot's set-up for a test (axes, labels, limits, readouts) as the plot is given it.
    static SPlotView BuildPlotView(const CTestSetup& test, BOOL bTraces);
    static void SetupVerticalAxis(const CTestSetup& test, SPlotView& view);
    static std::vector<SReadout> FillReadouts(const CTestSetup& test);

    // --- logs ---------------------------------------------------------------------------
    static double LookupNominal(double z, BOOL bPair);
    void FormatCheckRecord(std::string& out, const CTestSetup& test, const CTestResult& result);
    void StoreCheckRecords();
    void ResetCheckRecords();
    void WriteCalPtRecords(CCalPt& entry, COrvinDebugTextFile& file);
    void UpdateExportButtons();
    void OnExportCalData();
    void OnExportCheckData();

    // --- maintenance --------------------------------------------------------------------
    void OnInitializeNVR();
    void OnDumpNVR();
    void OnUpdateSerial();
    void OnResetCalDate();
    // delta: the spinner's position change (the up arrow gives -1 and raises the value).
    void OnGainSpin(int delta);
    void OnTimeSpin(int delta);
    void OnSetHFDefaults();
    void MeasurePrecompTest();
    void ShowPrecompPrompt();
    void OnLearnCableLength();
    void OnRelayTest();
    static void BuildPrecompTest(CTestSetup& test);

    // The status list's lines.
    std::vector<std::string> GetStatusLines() const;
    int GetSelectedEntryMask() const;

    CZantUSB* m_pInstrument;
    CTestSetup m_testA, m_testB, m_testPair;
    CCalNail m_nailA, m_nailB, m_nailPair;
    CTestSetup m_testPrecomp;
    std::array<int, 6> m_nEntryState{}; // Ch1, Ch2, Ch3, Ch4, Com12, Com34
    int m_nCurrentRow = 0;
    double m_dExactA = 0.0;
    double m_dExactB = 0.0;
    std::vector<std::string> m_arrCheckRecords;
    SPlotView m_PlotView; // what the plot was last given
    std::string m_strLastSavedPath; // the log an export last wrote

    // Controls, by their use.
    QLabel* m_pCalDue = nullptr;          // 1457
    QLabel* m_pVersion = nullptr;         // 1542
    QRadioButton* m_pSelA = nullptr;      // 1467
    QRadioButton* m_pSelB = nullptr;      // 1085
    QRadioButton* m_pSelPair = nullptr;   // 1239
    QLabel* m_pIconA = nullptr;           // 1564
    QLabel* m_pIconB = nullptr;           // 1565
    QLabel* m_pIconPair = nullptr;        // 1566
    QLabel* m_pDifferential = nullptr;    // 1572
    QWidget* m_pPlotPlace = nullptr;      // 1139, where the plot goes (hidden once it is there)
    CWaveformWnd* m_pPlot = nullptr;      // 126, the plot; a child of the dialog
    QProgressBar* m_pProgress = nullptr;  // 1552
    QLabel* m_pProgressText = nullptr;    // 1554
    QRadioButton* m_pPair12 = nullptr;    // 1517
    QRadioButton* m_pPair34 = nullptr;    // 1558
    QLabel* m_pLabelA = nullptr;          // 1520
    QLabel* m_pLabelB = nullptr;          // 1521
    CDoubleEdit* m_editExactA = nullptr;  // 1433
    CDoubleEdit* m_editExactB = nullptr;  // 1519
    QComboBox* m_pNominalList = nullptr;  // 1570
    QPushButton* m_pReset = nullptr;      // 1498
    QPushButton* m_pStore = nullptr;      // 1569
    QPushButton* m_pCalibrate = nullptr;  // 1174
    QPushButton* m_pCheck = nullptr;      // 1175
    QPushButton* m_pExportCal = nullptr;  // 1571
    QPushButton* m_pExportCheck = nullptr; // 1575
    std::array<QLabel*, 6> m_pEntryIcons{}; // 1560 1561 1562 1563 1573 1574
    QListWidget* m_pStatusList = nullptr;  // 1148
    std::array<QLineEdit*, 4> m_pRelayCounts{}; // 1356 .. 1359
    QLineEdit* m_pRelaySerial = nullptr;   // 1360
    QLineEdit* m_pSerial = nullptr;        // 1116
    QPushButton* m_pUpdateSerial = nullptr; // 1544
    QComboBox* m_pEntrySelector = nullptr; // 1567
    QListWidget* m_pNailList = nullptr;    // 1568
    QListWidget* m_pCableList = nullptr;   // 1529
    QPushButton* m_pRelayTest = nullptr;   // 1543
    QPushButton* m_pLearnCable = nullptr;  // 1468
    QPushButton* m_pResetCalDate = nullptr; // 1455
    QPushButton* m_pInitNVR = nullptr;     // 1541
    QPushButton* m_pDumpNVR = nullptr;     // 1171
    QGroupBox* m_pHFGroup = nullptr;       // 1662
    QPushButton* m_pHFDefault = nullptr;   // 1604
    CDoubleEdit* m_editHFGain = nullptr;   // 1625
    CDoubleEdit* m_editHFTime = nullptr;   // 1627
    QToolButton* m_pGainUp = nullptr;      // spinner 1267
    QToolButton* m_pGainDown = nullptr;
    QToolButton* m_pTimeUp = nullptr;      // spinner 1268
    QToolButton* m_pTimeDown = nullptr;
    COrvinWorm* m_worm = nullptr;          // 1082

private:
    // The plot's own calls for a view; the plot window is created in its place.
    void ShowPlotView(const SPlotView& view, const CTestSetup& test);
    // Creates the plot in the placeholder's place (once).
    void CreatePlot();
    void BuildControls();
    QIcon EntryIcon(int state) const;
    QIcon StatusIcon(bool bHasResult, int status) const;
    void SetStatusLines(const std::vector<std::string>& lines);
    void AddStatusLine(const std::string& line);
    CTestSetup& TestOfSelector();
    bool Pair12() const;
    void ClearMeasurements();
    // Saves with the wait cursor; says so when the instrument does not take it.
    void SaveTable();
    void ReportWrite(BOOL bOk);
    // Opens a log for export: header, removal of the board's earlier records.
    BOOL OpenLog(COrvinDebugTextFile& file, const char* name, UINT headerId, UINT removeQuestionId);
    void ShowHFValues();

    const CStatusImageList* m_pImages;
    std::unique_ptr<CStatusImageList> m_pOwnImages;
    QFont m_fontPlot; // the plot's font (the dialog's interface font); outlives the plot
};
