/*
 * Measures reference airlines row by row and collects the results as nails in the instrument's
 * calibration table. MeasureRow measures channel A, channel B and the pair for the current row,
 * and when all three succeed AdvanceRow moves on. After the last row it switches to the other
 * channel pair, and once all six entries are done it offers to save the table to NVR. The
 * instrument's table and g_CalReferenceTable are changed in place and shared by measuring,
 * validation and display, so a measurement counts at once but lasts only if it is saved.
 */
#include "app/procedures/CalibrateDlg.h"

#include "app/QtText.h"
#include "app/plot/WaveformWnd.h"
#include "app/procedures/CalReferenceTable.h"
#include "app/procedures/CalResetDlg.h"
#include "app/procedures/ProcedureWaitCursor.h"
#include "app/images/StatusImageList.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "foundation/controls/OrvinWorm.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "resources/StringIds.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// One bit per channel: 1, 2, 4 and 8 are Ch1 to Ch4, 3 = 1 + 2 and 12 = 4 + 8 are the pairs. The
// order is also that of the entry names, the entry icons and m_nEntryState, so all of them must
// change together.
constexpr int kEntryMasks[6] = {1, 2, 4, 8, 3, 12};

double Deviation(const CTestSetup& test)
{
    // Signed percent of the nominal: a mean of 51 against 50 gives 2. The nominal must not be
    // zero.
    return (test.m_Result.m_dMean - test.m_dNominalZ) / test.m_dNominalZ * 100.0;
}
} // namespace

CCalibrateDlg::CCalibrateDlg(CZantUSB* pInstrument, const CStatusImageList* pImages, QWidget* parent)
    : CZantDialog(QString(), parent), m_pInstrument(pInstrument), m_arrCheckRecords(kCheckSlots),
      m_pImages(pImages)
{
    // A list passed in is only borrowed and has to outlive the dialog; the dialog owns one only
    // when it was given none.
    if (m_pImages == nullptr)
    {
        m_pOwnImages = std::make_unique<CStatusImageList>();
        m_pImages = m_pOwnImages.get();
    }
    BuildControls();
}

CCalibrateDlg::~CCalibrateDlg()
{
    // The plot was given the address of m_fontPlot: it goes first.
    delete m_pPlot;
    m_pPlot = nullptr;
    // The airlines' exact values are kept even when the calibration itself is dropped below,
    // because they describe the airlines and not the measurement.
    CCalReferenceTable::SaveExactValues();
    // Whatever was not saved is dropped: the stored calibration is in force again.
    if (m_pInstrument != nullptr)
        m_pInstrument->LoadCalFromNVR();
}

void CCalibrateDlg::BuildControls()
{
    auto label = [this](UINT id) { return new QLabel(ToQt(LoadStr(id)), this); };
    auto button = [this](UINT id) { return new QPushButton(ToQt(LoadStr(id)), this); };
    auto* top = new QHBoxLayout(this);

    // Left: instrument information, the plot, result selectors, status list.
    auto* left = new QVBoxLayout;
    top->addLayout(left, 3);
    auto* info = new QHBoxLayout;
    m_pCalDue = label(IDS_CAL_CAL_DUE_LABEL);
    m_pVersion = label(IDS_CAL_VERSION_LABEL);
    info->addWidget(m_pCalDue);
    info->addWidget(m_pVersion, 1);
    left->addLayout(info);
    m_pPlotPlace = new QWidget(this);
    m_pPlotPlace->setMinimumSize(480, 300);
    left->addWidget(m_pPlotPlace, 1);
    auto* selectors = new QHBoxLayout;
    auto* selGroup = new QButtonGroup(this);
    // Takes the member pointers by reference, so one call creates the icon and the button, stores
    // both and puts the button into the exclusive group.
    auto selector = [&](QRadioButton*& radio, QLabel*& icon, UINT id)
    {
        icon = new QLabel(this);
        icon->setFixedSize(CStatusImageList::kSize, CStatusImageList::kSize);
        radio = new QRadioButton(ToQt(LoadStr(id)), this);
        // Fixed sizes for the texts that change with every press: no new layout, no full repaint.
        radio->setFixedSize(230, radio->sizeHint().height());
        selGroup->addButton(radio);
        selectors->addWidget(icon);
        selectors->addWidget(radio);
    };
    selector(m_pSelA, m_pIconA, IDS_CAL_CH1);
    selector(m_pSelB, m_pIconB, IDS_CAL_CH2);
    selector(m_pSelPair, m_pIconPair, IDS_CAL_COM);
    selectors->addWidget(label(IDS_CAL_DIFFERENTIAL));
    m_pDifferential = new QLabel(this);
    m_pDifferential->setFixedSize(170, m_pDifferential->sizeHint().height());
    selectors->addWidget(m_pDifferential);
    selectors->addStretch(1);
    left->addLayout(selectors);
    m_pStatusList = new QListWidget(this);
    // One line a row: the list lays out thousands of lines (the memory dump) at once.
    m_pStatusList->setUniformItemSizes(true);
    m_pStatusList->setMinimumHeight(140);
    left->addWidget(m_pStatusList);

    // Right: the vertical calibration, the entries, the instrument's upkeep.
    auto* right = new QVBoxLayout;
    top->addLayout(right, 2);
    auto* vcal = new QGroupBox(ToQt(LoadStr(IDS_CAL_VERTICAL_CAL)), this);
    auto* vl = new QGridLayout(vcal);
    m_pProgress = new QProgressBar(vcal);
    m_pProgress->setRange(0, 100);
    m_pProgress->setTextVisible(false);
    m_pProgressText = new QLabel(ToQt(LoadStr(IDS_CAL_PERCENT_PLACEHOLDER)), vcal);
    m_pProgressText->setFixedSize(100, m_pProgressText->sizeHint().height());
    vl->addWidget(m_pProgress, 0, 0, 1, 2);
    vl->addWidget(m_pProgressText, 0, 2);
    auto* pairGroup = new QButtonGroup(this);
    m_pPair12 = new QRadioButton(ToQt(LoadStr(IDS_CAL_PAIR12)), vcal);
    m_pPair34 = new QRadioButton(ToQt(LoadStr(IDS_CAL_PAIR34)), vcal);
    pairGroup->addButton(m_pPair12);
    pairGroup->addButton(m_pPair34);
    vl->addWidget(m_pPair12, 1, 0);
    vl->addWidget(m_pPair34, 1, 1);
    m_pLabelA = new QLabel(ToQt(LoadStr(IDS_CAL_CH1_CH3)), vcal);
    m_pLabelB = new QLabel(ToQt(LoadStr(IDS_CAL_CH2_CH4)), vcal);
    m_editExactA = new CDoubleEdit(vcal);
    m_editExactB = new CDoubleEdit(vcal);
    vl->addWidget(m_pLabelA, 2, 0);
    vl->addWidget(m_editExactA, 2, 1);
    vl->addWidget(m_pLabelB, 3, 0);
    vl->addWidget(m_editExactB, 3, 1);
    vl->addWidget(new QLabel(ToQt(LoadStr(IDS_CAL_NOMINAL_Z)), vcal), 4, 0);
    m_pNominalList = new QComboBox(vcal);
    vl->addWidget(m_pNominalList, 4, 1);
    m_pReset = button(IDS_CAL_RESET);
    m_pStore = button(IDS_CAL_STORE);
    m_pCalibrate = button(IDS_CAL_CALIBRATE);
    m_pCheck = button(IDS_CAL_CHECK);
    vl->addWidget(m_pReset, 5, 0);
    vl->addWidget(m_pStore, 5, 1);
    vl->addWidget(m_pCalibrate, 6, 0);
    vl->addWidget(m_pCheck, 6, 1);
    m_pExportCal = button(IDS_CAL_EXPORT_CAL);
    m_pExportCheck = button(IDS_CAL_EXPORT_CHECK);
    vl->addWidget(m_pExportCal, 7, 0);
    vl->addWidget(m_pExportCheck, 7, 1);
    auto* entries = new QGridLayout;
    const UINT entryNames[6] = {IDS_CAL_CH1, IDS_CAL_CH2, IDS_CAL_CH3, IDS_CAL_CH4, IDS_CAL_CH12, IDS_CAL_CH34};
    for (int k = 0; k < 6; ++k)
    {
        m_pEntryIcons[k] = new QLabel(vcal);
        m_pEntryIcons[k]->setFixedSize(CStatusImageList::kSize, CStatusImageList::kSize);
        // Three entries a row, each an icon and a name: k = 4 puts its icon in row 1, column 2 and
        // its name in column 3.
        entries->addWidget(m_pEntryIcons[k], k / 3, (k % 3) * 2);
        entries->addWidget(new QLabel(ToQt(LoadStr(entryNames[k])), vcal), k / 3, (k % 3) * 2 + 1);
    }
    vl->addLayout(entries, 8, 0, 1, 3);
    right->addWidget(vcal);

    auto* relays = new QGroupBox(ToQt(LoadStr(IDS_CAL_RELAY_COUNTS)), this);
    auto* rl = new QGridLayout(relays);
    for (int i = 0; i < 4; ++i)
    {
        m_pRelayCounts[i] = new QLineEdit(relays);
        m_pRelayCounts[i]->setReadOnly(true);
        rl->addWidget(m_pRelayCounts[i], 0, i);
    }
    rl->addWidget(new QLabel(ToQt(LoadStr(IDS_CAL_RELAY_SN)), relays), 1, 0);
    m_pRelaySerial = new QLineEdit(relays);
    m_pRelaySerial->setReadOnly(true);
    rl->addWidget(m_pRelaySerial, 1, 1);
    right->addWidget(relays);

    auto* serial = new QHBoxLayout;
    serial->addWidget(label(IDS_CAL_INSTRUMENT_SERIAL));
    m_pSerial = new QLineEdit(this);
    m_pUpdateSerial = button(IDS_CAL_UPDATE);
    serial->addWidget(m_pSerial);
    serial->addWidget(m_pUpdateSerial);
    right->addLayout(serial);

    m_pEntrySelector = new QComboBox(this);
    m_pNailList = new QListWidget(this);
    m_pNailList->setUniformItemSizes(true);
    m_pCableList = new QListWidget(this);
    m_pCableList->setUniformItemSizes(true);
    right->addWidget(m_pEntrySelector);
    right->addWidget(m_pNailList);
    right->addWidget(m_pCableList);

    auto* tools = new QGridLayout;
    m_pRelayTest = button(IDS_CAL_RELAY_TEST);
    m_pLearnCable = button(IDS_CAL_LEARN_CABLE);
    m_pResetCalDate = button(IDS_CAL_RESET_CAL_DATE);
    m_pInitNVR = button(IDS_CAL_INIT_NVR);
    m_pDumpNVR = button(IDS_CAL_DUMP_NVR);
    tools->addWidget(m_pRelayTest, 0, 0);
    tools->addWidget(m_pLearnCable, 0, 1);
    tools->addWidget(m_pResetCalDate, 1, 0);
    tools->addWidget(m_pInitNVR, 1, 1);
    tools->addWidget(m_pDumpNVR, 2, 0);
    m_worm = new COrvinWorm(this);
    m_worm->setMinimumSize(48, 16);
    tools->addWidget(m_worm, 2, 1);
    right->addLayout(tools);

    m_pHFGroup = new QGroupBox(ToQt(LoadStr(IDS_CAL_HF_GROUP)), this);
    auto* hl = new QGridLayout(m_pHFGroup);
    auto spinner = [&](QToolButton*& up, QToolButton*& down)
    {
        up = new QToolButton(m_pHFGroup);
        up->setArrowType(Qt::UpArrow);
        down = new QToolButton(m_pHFGroup);
        down->setArrowType(Qt::DownArrow);
    };
    m_editHFGain = new CDoubleEdit(m_pHFGroup);
    m_editHFTime = new CDoubleEdit(m_pHFGroup);
    m_editHFGain->setReadOnly(true);
    m_editHFTime->setReadOnly(true);
    spinner(m_pGainUp, m_pGainDown);
    spinner(m_pTimeUp, m_pTimeDown);
    hl->addWidget(new QLabel(ToQt(LoadStr(IDS_CAL_GAIN)), m_pHFGroup), 0, 0);
    hl->addWidget(m_editHFGain, 0, 1);
    hl->addWidget(m_pGainUp, 0, 2);
    hl->addWidget(m_pGainDown, 0, 3);
    hl->addWidget(new QLabel(ToQt(LoadStr(IDS_CAL_TIME)), m_pHFGroup), 1, 0);
    hl->addWidget(m_editHFTime, 1, 1);
    hl->addWidget(m_pTimeUp, 1, 2);
    hl->addWidget(m_pTimeDown, 1, 3);
    m_pHFDefault = new QPushButton(ToQt(LoadStr(IDS_CAL_HF_DEFAULT)), m_pHFGroup);
    hl->addWidget(m_pHFDefault, 2, 0, 1, 4);
    right->addWidget(m_pHFGroup);
    right->addStretch(1);

    connect(m_pCalibrate, &QPushButton::clicked, this, [this] { OnCalibrate(); });
    connect(m_pCheck, &QPushButton::clicked, this, [this] { OnCheck(); });
    connect(m_pStore, &QPushButton::clicked, this, [this] { OnStore(); });
    connect(m_pReset, &QPushButton::clicked, this, [this] { OnReset(); });
    // The clicked signal comes from the user and not from setChecked, so code that checks a pair
    // button must call SelectChannelPair itself, as OnInitDialog and AdvanceRow do.
    connect(m_pPair12, &QRadioButton::clicked, this, [this] { SelectChannelPair(TRUE); });
    connect(m_pPair34, &QRadioButton::clicked, this, [this] { SelectChannelPair(FALSE); });
    // Unlike clicked, this signal also fires when code changes the index. Code that fills or sets
    // the list therefore blocks signals, and the index -1 of an emptied list is ignored.
    connect(m_pNominalList, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                if (index >= 0)
                    OnSelectRow(index);
            });
    connect(m_pSelA, &QRadioButton::clicked, this, [this] { ShowTestInPlot(m_testA); });
    connect(m_pSelB, &QRadioButton::clicked, this, [this] { ShowTestInPlot(m_testB); });
    connect(m_pSelPair, &QRadioButton::clicked, this, [this] { ShowTestInPlot(m_testPair); });
    connect(m_pEntrySelector, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                if (index >= 0)
                    ShowNailList(m_pEntrySelector->itemData(index).toInt());
            });
    connect(m_pExportCal, &QPushButton::clicked, this, [this] { OnExportCalData(); });
    connect(m_pExportCheck, &QPushButton::clicked, this, [this] { OnExportCheckData(); });
    connect(m_pInitNVR, &QPushButton::clicked, this, [this] { OnInitializeNVR(); });
    connect(m_pDumpNVR, &QPushButton::clicked, this, [this] { OnDumpNVR(); });
    connect(m_pUpdateSerial, &QPushButton::clicked, this, [this] { OnUpdateSerial(); });
    connect(m_pResetCalDate, &QPushButton::clicked, this, [this] { OnResetCalDate(); });
    // The up arrows pass -1 and the down arrows 1, so the handlers receive a step of the opposite
    // sign to the arrow.
    connect(m_pGainUp, &QToolButton::clicked, this, [this] { OnGainSpin(-1); });
    connect(m_pGainDown, &QToolButton::clicked, this, [this] { OnGainSpin(1); });
    connect(m_pTimeUp, &QToolButton::clicked, this, [this] { OnTimeSpin(-1); });
    connect(m_pTimeDown, &QToolButton::clicked, this, [this] { OnTimeSpin(1); });
    connect(m_pHFDefault, &QPushButton::clicked, this, [this] { OnSetHFDefaults(); });
    connect(m_pLearnCable, &QPushButton::clicked, this, [this] { OnLearnCableLength(); });
    connect(m_pRelayTest, &QPushButton::clicked, this, [this] { OnRelayTest(); });
}

// Needs an instrument, since m_pInstrument is used from the first statement on. The plot is
// created ahead of SetupPlotForTest, and the exact values are loaded ahead of BuildCalTest, which
// takes its nominal impedances from them.
void CCalibrateDlg::OnInitDialog()
{
    setWindowTitle(ToQt(zant::Format(LoadStr(IDS_CAL_DLG_TITLE).c_str(), m_pInstrument->GetModelName().c_str())));
    CreatePlot();
    m_worm->Animate(118, TRUE, 200);
    m_editExactA->Setup(m_dExactA, 1.0, 300.0, "%1.2f");
    m_editExactB->Setup(m_dExactB, 1.0, 300.0, "%1.2f");
    m_editHFTime->Setup(0.0, 100.0, 1000.0, "%1.0f");
    m_editHFGain->Setup(0.0, 0.0, 0.2, "%1.3f");
    CCalReferenceTable::LoadExactValues();

    {
        // Without the block the first item added would become current and call ShowNailList while
        // the list is still being filled. The nail list is shown once afterwards instead.
        const QSignalBlocker block(m_pEntrySelector);
        m_pEntrySelector->clear();
        const UINT names[6] = {IDS_CAL_CH1, IDS_CAL_CH2, IDS_CAL_CH3, IDS_CAL_CH4, IDS_CAL_COM12, IDS_CAL_COM34};
        // The mask travels as item data, which is where GetSelectedEntryMask and the selection
        // handler read it.
        for (int k = 0; k < 6; ++k)
            m_pEntrySelector->addItem(ToQt(LoadStr(names[k])), kEntryMasks[k]);
        m_pEntrySelector->setCurrentIndex(0);
    }
    ShowNailList(1);

    ShowProgress(0);
    ShowRelayCounts();
    std::string serial;
    m_pInstrument->GetSerialNumberText(serial, TRUE);
    m_pSerial->setText(ToQt(serial));
    ShowHFValues();
    ShowCalDue();
    m_pVersion->setText(ToQt(zant::Format(LoadStr(IDS_CAL_VERSION_FIELD).c_str(),
                                          m_pInstrument->GetModelName().c_str(),
                                          m_pInstrument->GetVersionText().c_str())));

    ShowEntryStates();
    m_pPair12->setChecked(true);
    m_pSelA->setChecked(true);
    SelectChannelPair(TRUE);

    // Masks 1, 2 and 3 match the pair 1/2 checked above. MeasureRow rebuilds the three tests
    // before each measurement, so these serve the first display.
    BuildCalTest(m_testA, 1, m_nCurrentRow);
    BuildCalTest(m_testB, 2, m_nCurrentRow);
    BuildCalTest(m_testPair, 3, m_nCurrentRow);
    SetupPlotForTest(m_testA);
    ShowResults();
    {
        // Adding the first item would otherwise select it and run OnSelectRow(0), changing the
        // current row. LoadReferenceRow sets the right index afterwards.
        const QSignalBlocker block(m_pNominalList);
        m_pNominalList->clear();
        for (const SCalReferenceRow& r : g_CalReferenceTable)
            m_pNominalList->addItem(
                ToQt(zant::Format(LoadStr(IDS_CAL_NOMINAL_ITEM).c_str(), zant::TruncToInt(r.dNominal))));
    }
    LoadReferenceRow(m_nCurrentRow);
    ShowProgress(GetProgressPercent());

    UpdateExportButtons();
    ShowCableLengths(*m_pCableList);
}

// ---------------------------------------------------------------------------------------
// The procedure

void CCalibrateDlg::BuildCalTest(CTestSetup& test, int mask, int row) const
{
    const SCalReferenceRow& r = g_CalReferenceTable[row];
    const bool bPair = mask == 3 || mask == 12;
    test.SetDefaults();
    test.m_nHorizontalUnits = 5;
    test.m_nTestMethod = MethodAverage;
    test.m_dTestFrom = bPair ? r.dFromPair : r.dFromSingle;
    test.m_dTestTo = bPair ? r.dToPair : r.dToSingle;
    test.m_dProbeLength = 210.0;
    test.m_nChannelSetup = mask;
    // Only exact A counts for the pair: an exact value of 50 gives 25.
    if (bPair)
        test.m_dNominalZ = r.dExactA / 2.0; // two equal lines in parallel
    else
        test.m_dNominalZ = (mask == 1 || mask == 4) ? r.dExactA : r.dExactB;
    test.m_dTolMinus = test.m_dTolPlus = bPair ? r.dTolPair : r.dTolSingle;
}

bool CCalibrateDlg::Pair12() const
{
    // Pair 1/2 is also the answer while neither button is checked.
    return !m_pPair34->isChecked();
}

void CCalibrateDlg::OnCalibrate()
{
    MeasureRow(TRUE);
    UpdateExportButtons();
}

void CCalibrateDlg::OnCheck()
{
    // Clears the marks of all six entries, including those left by calibrating. As a check covers
    // one pair, at most three entries can then be done, and AdvanceRow does not offer to save
    // after it.
    m_nEntryState.fill(entryNotDone);
    MeasureRow(FALSE);
    StoreCheckRecords();
    UpdateExportButtons();
}

// Empties the three tests and the dialog's own three nails. The nails already in the instrument's
// table are not touched.
void CCalibrateDlg::ClearMeasurements()
{
    for (CTestSetup* t : {&m_testA, &m_testB, &m_testPair})
    {
        t->m_wfMeasured.SetKind(0);
        t->m_Result.Clear();
    }
    m_nailA.Clear();
    m_nailB.Clear();
    m_nailPair.Clear();
}

// Measures the current row and returns TRUE only when all three steps succeed. With bCalibrate the
// nails go into the instrument's table; without it the tests are measured against the stored
// calibration and the table stays as it is.
BOOL CCalibrateDlg::MeasureRow(BOOL bCalibrate)
{
    CProcedureWaitCursor wait;
    // The edits are read into the shared row before the tests are built, because BuildCalTest
    // takes the impedances from the table and not from the edits.
    m_editExactA->Commit();
    m_editExactB->Commit();
    SCalReferenceRow& row = g_CalReferenceTable[m_nCurrentRow];
    row.dExactA = m_editExactA->GetValue();
    row.dExactB = m_editExactB->GetValue();

    const bool b12 = Pair12();
    const int maskA = b12 ? 1 : 4, maskB = b12 ? 2 : 8, maskPair = b12 ? 3 : 12;
    BuildCalTest(m_testA, maskA, m_nCurrentRow);
    BuildCalTest(m_testB, maskB, m_nCurrentRow);
    BuildCalTest(m_testPair, maskPair, m_nCurrentRow);
    m_testA.m_nTestType = TypeSingleEnded;
    m_testB.m_nTestType = TypeSingleEnded;
    if (bCalibrate)
        m_testPair.m_nTestType = TypeSingleEnded; // both channels driven together
    else
    {
        m_testPair.m_nTestType = TypeDifferential;
        // The calibration nominal is half of exact A, the two lines being in parallel.
        // Differential puts them in series: for an exact A of 50, 25 * 4 = 100.
        m_testPair.m_dNominalZ *= 4.0; // twice exact A
    }
    // Done before measuring, so a run that stops early does not show the previous row's results
    // beside the new ones.
    ClearMeasurements();

    struct SStep
    {
        CTestSetup* pTest;
        CCalNail* pNail;
        int nEntry;
    };
    // Each step ties a test to its nail and to its slot in m_nEntryState; the slots follow the
    // order of kEntryMasks.
    const SStep steps[3] = {{&m_testA, &m_nailA, b12 ? 0 : 2},
                            {&m_testB, &m_nailB, b12 ? 1 : 3},
                            {&m_testPair, &m_nailPair, b12 ? 4 : 5}};
    BOOL bAll = TRUE;
    for (const SStep& s : steps)
    {
        const BOOL bOk = bCalibrate ? m_pInstrument->MeasureCalPoint(s.pTest, &s.pTest->m_wfMeasured, s.pNail)
                                    : m_pInstrument->MeasureTest(*s.pTest, s.pTest->m_wfMeasured);
        if (!bOk)
        {
            bAll = FALSE;
            // The first failure ends the run, and the remaining steps are not measured.
            break;
        }
    }
    if (bAll)
    {
        // Nails are stored only after all three measurements succeeded, so a failed run cannot
        // leave the row filled for one channel and empty for another.
        if (bCalibrate)
            for (const SStep& s : steps)
                m_pInstrument->FindCalPt(CCH(s.pTest->m_nChannelSetup))->ReplaceOrAddNail(*s.pNail);
        for (const SStep& s : steps)
            s.pTest->Evaluate();
        for (const SStep& s : steps)
        {
            const CTestSetup& t = *s.pTest;
            // The entry's mark follows the status of the mean alone, while the status line reports
            // the overall result. A failed mark stays through later rows, since AdvanceRow turns
            // only entryNotDone into done.
            if (t.m_Result.m_nMeanStatus != StatusPass)
                m_nEntryState[s.nEntry] = entryFailed;
            AddStatusLine(zant::Format(LoadStr(IDS_CAL_STATUS_LINE).c_str(),
                                       LoadStr(t.m_Result.m_nStatus == StatusPass ? IDS_CAL_PASS : IDS_CAL_FAIL).c_str(),
                                       CCH(t.m_nChannelSetup).GetName().c_str(), t.m_dNominalZ, t.m_Result.m_dMean,
                                       Deviation(t)));
        }
    }

    // The plot shows the test furthest from its nominal.
    const double dA = std::fabs(Deviation(m_testA));
    const double dB = std::fabs(Deviation(m_testB));
    const double dPair = std::fabs(Deviation(m_testPair));
    // Compared by size without sign: deviations of 0.4, -0.9 and 0.6 select B. On a tie A goes
    // before B, and the pair must exceed both.
    QRadioButton* chosen = dB > dA ? m_pSelB : m_pSelA;
    if (dPair > std::max(dA, dB))
        chosen = m_pSelPair;
    chosen->setChecked(true);
    ShowEntryStates();
    ShowNailList(GetSelectedEntryMask());
    ShowSelectedWaveform();
    ShowRelayCounts();
    // After a failure the row stays current, so the same airlines can be measured again. The nail
    // list and the waveform are refreshed before this, while the measured row is still current.
    if (bAll)
        AdvanceRow();
    ShowResults();
    return bAll;
}

void CCalibrateDlg::AdvanceRow()
{
    // Rows run from 0 to 6. Leaving row 6 ends the pass for this channel pair and starts the other
    // one at row 0.
    m_nCurrentRow += 1;
    if (m_nCurrentRow >= kCalReferenceRows)
    {
        m_nCurrentRow = 0;
        const bool b12 = Pair12();
        // The same three slots as in MeasureRow. An entry that failed on some row keeps that mark,
        // which also holds back the offer to save.
        for (int k : {b12 ? 0 : 2, b12 ? 1 : 3, b12 ? 4 : 5})
            if (m_nEntryState[k] == entryNotDone)
                m_nEntryState[k] = entryDone;
        ShowEntryStates();
        bool bAllDone = true;
        for (int s : m_nEntryState)
            bAllDone = bAllDone && s == entryDone;
        if (bAllDone && CPrompt::Message(LoadStr(IDS_CAL_COMPLETE_SAVE), MB_YESNO) == IDYES)
        {
            // Validation lists its findings in the status list first, so the user can read them
            // before answering. The default button is No.
            const int n = ValidateCalTable();
            if (n == 0 || CPrompt::Message(LoadStr(IDS_CAL_INCOMPLETE), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
                              IDYES)
                SaveTable();
        }
        (b12 ? m_pPair34 : m_pPair12)->setChecked(true);
        SelectChannelPair(b12 ? FALSE : TRUE);
    }
    LoadReferenceRow(m_nCurrentRow);
    ShowProgress(GetProgressPercent());
}

void CCalibrateDlg::SaveTable()
{
    CProcedureWaitCursor wait;
    ShowNailList(GetSelectedEntryMask());
    // Success shows 100 even when the user agreed to store an incomplete table. On failure the
    // progress is left as it was.
    if (m_pInstrument->SaveCalToNVR(TRUE))
        ShowProgress(100);
    else
        CPrompt::Message(LoadStr(IDS_CAL_NOT_STORED), MB_OK | MB_ICONEXCLAMATION);
}

void CCalibrateDlg::OnStore()
{
    const int n = ValidateCalTable();
    bool bAllDone = true;
    for (int s : m_nEntryState)
        bAllDone = bAllDone && s == entryDone;
    // Only a table with all six entries done and no findings is stored without a question. Any
    // answer other than Yes leaves the NVR unchanged.
    if (!(bAllDone && n == 0) &&
        CPrompt::Message(LoadStr(IDS_CAL_INCOMPLETE), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    SaveTable();
}

// Returns the number of findings over the six entries, 0 meaning that none was found. It clears
// the status list first, so the lines of earlier measurements disappear. FindCalPt has to yield an
// entry for each mask, as its result is dereferenced.
int CCalibrateDlg::ValidateCalTable()
{
    m_pStatusList->clear();
    int n = 0;
    for (int mask : kEntryMasks)
        n += ValidateCalPt(*m_pInstrument->FindCalPt(CCH(mask)));
    return n;
}

// Checks in two stages: first the number and order of the nails, then the levels of each nail.
// Findings of the first stage end the check, because the second needs a complete set.
int CCalibrateDlg::ValidateCalPt(CCalPt& entry)
{
    const bool bPair = entry.m_CH.IsDiffPair() != FALSE;
    const std::string name = entry.m_CH.GetName();
    int count = 0;
    if (entry.GetNailCount() != CCalPt::kCompleteNails)
    {
        AddStatusLine(zant::Format(LoadStr(IDS_CAL_SEVERE_COUNT).c_str(), name.c_str(), CCalPt::kCompleteNails,
                                   entry.GetNailCount()));
        count = 1;
    }
    double previous = 0.0;
    for (int j = 0; j < entry.GetNailCount(); ++j)
    {
        // Equal neighbours pass and only a drop counts: 50, 75, 74 is reported at index 2. The
        // loop stops at the first drop, so one misplaced nail gives a single line.
        if (entry.m_Nails[j].dZ < previous)
        {
            AddStatusLine(zant::Format(LoadStr(IDS_CAL_SEVERE_MONOTONIC).c_str(), name.c_str(), j));
            ++count;
            break;
        }
        previous = entry.m_Nails[j].dZ;
    }
    if (count != 0)
        return count;
    // Nail j is compared with reference row j. That holds only for a full set in ascending order,
    // and kCompleteNails must not exceed kCalReferenceRows.
    for (int j = 0; j < CCalPt::kCompleteNails; ++j)
    {
        const CCalNail& nail = entry.m_Nails[j];
        const SCalReferenceRow& r = g_CalReferenceTable[j];
        auto check = [&](UINT id, double value, double lo, double hi)
        {
            // Both limits belong to the accepted range.
            if (value < lo || value > hi)
            {
                AddStatusLine(zant::Format(LoadStr(id).c_str(), name.c_str(), r.dNominal, value, lo, hi));
                ++count;
            }
        };
        check(IDS_CAL_WARN_VDUT, nail.dVDUT, bPair ? r.dVdutMinPair : r.dVdutMinSingle,
              bPair ? r.dVdutMaxPair : r.dVdutMaxSingle);
        check(IDS_CAL_WARN_VSRC, nail.dVsrc, bPair ? r.dVsrcMinPair : r.dVsrcMinSingle,
              bPair ? r.dVsrcMaxPair : r.dVsrcMaxSingle);
        // A pair is measured as two lines in parallel: for a nominal of 50 its impedance must lie
        // within 20 to 30, a single channel's within 40 to 60.
        const double half = bPair ? 0.5 : 1.0;
        check(IDS_CAL_WARN_Z, nail.dZ, 0.8 * r.dNominal * half, 1.2 * r.dNominal * half);
    }
    return count;
}

int CCalibrateDlg::GetProgressPercent() const
{
    int nails = 0;
    for (const CCalPt& pt : m_pInstrument->m_CalTable)
        nails += pt.GetNailCount();
    // 42 is six entries times seven rows. The result is cut, not rounded: 41 nails give 97, so 100
    // is reached only with the last nail.
    return zant::TruncToInt(nails / 42.0 * 100.0);
}

void CCalibrateDlg::OnCancel()
{
    // The question depends on the number of nails alone, not on whether the table was stored or
    // its entries passed.
    if (GetProgressPercent() < 100 &&
        CPrompt::Message(LoadStr(IDS_CAL_INCOMPLETE), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    CZantDialog::OnCancel();
}

void CCalibrateDlg::OnReset()
{
    CCalResetDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // Empties the entries in the instrument's table only. Nothing is written to NVR here, so
    // closing without a save brings the stored nails back.
    auto clearEntries = [this](std::initializer_list<int> masks)
    {
        for (int mask : masks)
            m_pInstrument->FindCalPt(CCH(mask))->m_Nails.clear();
    };
    if (dlg.m_bResetPair12)
        clearEntries({1, 2, 3});
    if (dlg.m_bResetPair34)
        clearEntries({4, 8, 12});
    // Without this choice the current row stays where it is, even when its nails were just
    // removed.
    if (dlg.m_bRestartPair)
        m_nCurrentRow = 0;
    // All six marks go, even when one pair was reset. Both pairs must then be run to the last row
    // again before AdvanceRow offers to save.
    m_nEntryState.fill(entryNotDone);
    ClearMeasurements();
    ShowSelectedWaveform();
    ShowResults();
    ShowNailList(GetSelectedEntryMask());
    LoadReferenceRow(m_nCurrentRow);
    ShowProgress(GetProgressPercent());
    ShowEntryStates();
    ShowPromptLines();
    UpdateExportButtons();
}

void CCalibrateDlg::OnSelectRow(int row)
{
    if (row < 0 || row >= kCalReferenceRows)
        return;
    // The tests are not rebuilt here, as MeasureRow does that from m_nCurrentRow. Rows can be
    // skipped this way while AdvanceRow still marks the entries done after the last one; the nail
    // count in ValidateCalPt reveals such gaps.
    m_nCurrentRow = row;
    LoadReferenceRow(m_nCurrentRow);
    ShowProgress(GetProgressPercent());
}

void CCalibrateDlg::LoadReferenceRow(int row)
{
    // The table's values replace whatever stands in the edits, so a typed value counts only once
    // MeasureRow has taken it into the table.
    m_dExactA = g_CalReferenceTable[row].dExactA;
    m_dExactB = g_CalReferenceTable[row].dExactB;
    m_editExactA->SetValue(m_dExactA);
    m_editExactB->SetValue(m_dExactB);
    // Setting the index would otherwise call OnSelectRow, which calls this method again.
    const QSignalBlocker block(m_pNominalList);
    m_pNominalList->setCurrentIndex(row);
}

int CCalibrateDlg::GetSelectedEntryMask() const
{
    const QVariant v = m_pEntrySelector->currentData();
    // An empty selector has no current data, and Ch1 is used then.
    return v.isValid() ? v.toInt() : 1;
}
