/*
 * Offers a fixed list of probe tests and measures the selected one on the instrument. Opening the
 * dialog builds the tests and then one list item for each, in the same order, and from then on an
 * item's position is the index of its test. A measurement stores its waveform in the test, whose
 * status then selects the item's picture. The tests and the append choice are public members that
 * outlive the modal loop, so the caller can read them until the dialog object is destroyed.
 */
#include "app/procedures/ProbeVerifyDlg.h"

#include "app/QtText.h"
#include "app/images/StatusImageList.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/StringTable.h"
#include "instrument/ZantUSB.h"
#include "model/CH.h"
#include "resources/StringIds.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The picture's number is stored beside the icon, as a QIcon cannot be turned back into its index;
// GetItemImage reads it here.
constexpr int kImageRole = Qt::UserRole + 1;

std::string TypeName(int nType)
{
    switch (nType)
    {
    case TypeSingleEnded:
        return LoadStr(IDS_SINGLE_ENDED);
    case TypeDifferential:
        return LoadStr(IDS_DIFFERENTIAL);
    case TypeGroundlessDifferential:
        return LoadStr(IDS_GROUNDLESS_DIFFERENTIAL);
    default:
        return LoadStr(IDS_UNKNOWN_VALUE);
    }
}
} // namespace

// Images passed in are only pointed to and must outlive the dialog. Without them the dialog
// creates and owns a set.
CProbeVerifyDlg::CProbeVerifyDlg(CZantUSB* pInstrument, const CStatusImageList* pImages, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_PV_TITLE)), parent), m_pInstrument(pInstrument), m_pImages(pImages)
{
    if (m_pImages == nullptr)
    {
        m_pOwnImages = std::make_unique<CStatusImageList>();
        m_pImages = m_pOwnImages.get();
    }
    auto* layout = new QVBoxLayout(this);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setMinimumSize(420, 220);
    layout->addWidget(m_pList);
    auto* help = new QLabel(ToQt(LoadStr(IDS_PV_HELP)), this);
    help->setWordWrap(true);
    layout->addWidget(help);
    m_pAppend = new QCheckBox(ToQt(LoadStr(IDS_PV_APPEND)), this);
    layout->addWidget(m_pAppend);
    m_pTest = new QPushButton(ToQt(LoadStr(IDS_PV_TEST)), this);
    m_pTest->setDefault(true);
    layout->addWidget(m_pTest);
    connect(m_pTest, &QPushButton::clicked, this, [this] { OnTest(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnTest(); });
    connect(m_pAppend, &QCheckBox::clicked, this, [this](bool bChecked) { m_bAppendTests = bChecked ? TRUE : FALSE; });
}

// Defined here because the unique_ptr member needs the complete CStatusImageList to delete it, and
// the header only declares that class.
CProbeVerifyDlg::~CProbeVerifyDlg() = default;

void CProbeVerifyDlg::OnInitDialog()
{
    BuildTests();
    FillList();
}

// Replaces the tests and with them their results, so the list must be filled again afterwards. The
// masks are channel bits: 3 joins channels 1 and 2, 12 joins 4 and 8.
void CProbeVerifyDlg::BuildTests()
{
    struct SRow
    {
        int nType;
        int nMask;
        double dNominal;
        double dTol;
    };
    static constexpr SRow kRows[kTests] = {
        {TypeSingleEnded, 1, 120.0, 4.0},
        {TypeSingleEnded, 2, 120.0, 4.0},
        {TypeSingleEnded, 4, 120.0, 4.0},
        {TypeSingleEnded, 8, 120.0, 4.0},
        {TypeDifferential, 3, 240.0, 5.0},
        {TypeDifferential, 12, 240.0, 5.0},
        {TypeGroundlessDifferential, 1, 120.0, 5.5},
        {TypeGroundlessDifferential, 2, 120.0, 5.5},
        {TypeGroundlessDifferential, 4, 120.0, 5.5},
        {TypeGroundlessDifferential, 8, 120.0, 5.5},
    };
    m_arrTests.clear();
    for (const SRow& r : kRows)
    {
        CTestSetup test(FALSE);
        test.SetDefaults();
        test.m_dProbeLength = 0.0;
        test.m_dTestFrom = 25.0;
        test.m_dTestTo = 35.0;
        test.m_nTestType = r.nType;
        test.m_nChannelSetup = r.nMask;
        test.m_dNominalZ = r.dNominal;
        test.m_dTolMinus = test.m_dTolPlus = r.dTol;
        test.m_strDescription = zant::Format(LoadStr(IDS_PV_DESCRIPTION).c_str(), CCH(r.nMask).GetName().c_str(),
                                             TypeName(r.nType).c_str());
        m_arrTests.push_back(test);
    }
}

void CProbeVerifyDlg::FillList()
{
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({ToQt(LoadStr(IDS_PV_RESULT_COLUMN)), ToQt(LoadStr(IDS_PV_STRUCTURE_COLUMN))});
    const int width = m_pList->viewport()->width();
    // Multiplying before dividing keeps the integer share exact to the pixel: a width of 420 gives
    // 273 here and 147 for the second column.
    m_pList->setColumnWidth(0, width * 65 / 100);
    m_pList->setColumnWidth(1, width * 35 / 100);
    // Items must stay in the order of m_arrTests and the list unsorted, since OnTest goes from
    // position to test and back. Each starts with picture 0, untested.
    for (const CTestSetup& test : m_arrTests)
    {
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, ToQt(test.m_strDescription));
        item->setIcon(0, m_pImages->GetIcon(0));
        item->setData(0, kImageRole, 0);
        item->setText(1, ToQt(TypeName(test.m_nTestType)));
    }
    m_pList->setUpdatesEnabled(true);
}

int CProbeVerifyDlg::ImageOf(const CTestSetup& test)
{
    switch (test.m_Result.m_nStatus)
    {
    case StatusPass:
        return 1;
    case StatusFail:
        return 2;
    default:
        return 0;
    }
}

// Gives -1 for a position without an item, which is distinct from the three pictures.
int CProbeVerifyDlg::GetItemImage(int index) const
{
    const QTreeWidgetItem* item = m_pList->topLevelItem(index);
    return item != nullptr ? item->data(0, kImageRole).toInt() : -1;
}

// Measures only after the warm-up has ended and while the calibration is in date; otherwise it
// says why and leaves earlier results alone. With nothing selected it returns silently.
void CProbeVerifyDlg::OnTest()
{
    const CZantUSB::Time remaining = m_pInstrument->GetWarmUpRemaining();
    if (remaining > 0)
    {
        // The division drops the remainder: 150 is reported as 2, and less than 60 as 0.
        CPrompt::Message(zant::Format(LoadStr(IDS_PV_WARMUP).c_str(), static_cast<int>(remaining / 60)));
        return;
    }
    if (m_pInstrument->IsDeferredCalExpired())
    {
        CPrompt::Message(LoadStr(IDS_PV_CAL_OUT_OF_DATE));
        return;
    }
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty())
        return;
    const int index = m_pList->indexOfTopLevelItem(selected.front());
    if (index < 0 || index >= static_cast<int>(m_arrTests.size()))
        return;
    CTestSetup& test = m_arrTests[index];
    CWaveform wf;
    // A failed measurement stores the empty waveform: the test reads untested.
    if (!m_pInstrument->MeasureTest(test, wf))
        wf = CWaveform();
    test.SetMeasuredWaveform(wf);
    // Pictures are set again for the whole list from the stored results, so tests measured earlier
    // keep their marks.
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
    {
        const int image = ImageOf(m_arrTests[i]);
        QTreeWidgetItem* item = m_pList->topLevelItem(i);
        item->setIcon(0, m_pImages->GetIcon(image));
        item->setData(0, kImageRole, image);
    }
}
