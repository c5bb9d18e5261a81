/*
 * Collects the entries for one board before logging and hands them back through the CDatalogInfo
 * the caller passed in. OnInitDialog copies that info into the string members, DoDataExchange
 * moves the members to and from the nine edits, and OnOK reads them back, runs the duplicate check
 * and only then writes the info and the registry settings. A null info is tolerated throughout:
 * the dialog then shows default counts and OK stores nothing. The folder shown and the folder
 * handed back both come from ShownTarget, so they cannot differ.
 */
#include "app/dialogs/DatalogInfoDlg.h"
#include "resources/StringIds.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "app/Zant32App.h"
#include "foundation/Numbers.h"
#include "foundation/Prompt.h"
#include "foundation/RegWrap.h"
#include "foundation/StringTable.h"
#include "foundation/controls/SystemDisplayScaling.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <strings.h>

namespace
{

// These four are value names under CAppSettings::kSettingsKey; the three flags are read in
// OnInitDialog and written in OnOK, while WaveformDir is only read here.
constexpr const char* kAutosaveWaveforms = "AutosaveWaveformsOnDatalog";
constexpr const char* kAutosaveSnapshot = "AutosaveSnapshotOnDatalog";
constexpr const char* kPrintWaveforms = "PrintWaveformsOnDatalog";
constexpr const char* kWaveformDir = "WaveformDir";
constexpr UINT kIdsPass = 160;
constexpr UINT kIdsFail = 161;
constexpr UINT kIdsPassCount = 235;
constexpr UINT kIdsFailCount = 236;
constexpr UINT kIdsUntestedCount = 237;
// The format string behind this id is filled with three strings in this order: serial number, date
// and time of the logged line.
constexpr UINT kIdsDuplicate = 455;
constexpr UINT kIdsContinue = 456;
constexpr int kSerialField = 24;
constexpr int kDateField = DatalogField::Date;
constexpr int kTimeField = 29;

bool OnDesktop(const QPoint& p)
{
    // screenAt gives null for a point that lies on no screen, for instance after a second monitor
    // was unplugged.
    return QGuiApplication::screenAt(p) != nullptr;
}

} // namespace

// Both pointers are kept, not copied, so what they point to must outlive the dialog. Either may be
// null: without datalogLines no duplicate is ever found, without info nothing is written back.
CDatalogInfoDlg::CDatalogInfoDlg(CDatalogInfo* info, std::vector<CDatalogLine>* datalogLines, const char* boardPath,
                                 QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_DATALOG_BOARD_INFORMATION)), parent), m_pDatalogLines(datalogLines), m_pInfo(info),
      m_BoardPath(boardPath)
{
    auto* layout = new QVBoxLayout(this);

    m_pBanner = new QLabel(this);
    m_pBanner->setObjectName(QString::number(IDC_BANNER));
    m_pBanner->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pBanner);

    auto* grid = new QGridLayout();
    const UINT labels[] = {IDS_LABEL_BARCODE, IDS_LABEL_SERIAL_NUMBER, IDS_LABEL_DATE_CODE, IDS_LABEL_OPERATOR,
                           IDS_LABEL_JOB_NUMBER};
    for (int i = 0; i < 9; ++i)
    {
        m_pEdits[i] = new QLineEdit(this);
        // The edit ids run on without a gap: i = 0 is IDC_BARCODE (1049), and i = 5 gives 1054,
        // which is IDC_USERVALUE1. Changing the order of the rows therefore changes which id finds
        // which edit.
        m_pEdits[i]->setObjectName(QString::number(IDC_BARCODE + i));
        if (i < 5)
        {
            AddRow(grid, labels[i], m_pEdits[i]);
            continue;
        }
        // u counts the user fields from 0, so i = 5 to 8 becomes u = 0 to 3, while the caption
        // shows u + 1, that is 1 to 4.
        const int u = i - 5;
        QLabel* label = AddRow(grid, ToQt(LoadStr(IDS_LABEL_USER_FIELD)).arg(u + 1), m_pEdits[i]);
        label->setObjectName(QString::number(IDC_USERLABEL1 + u));
        m_pUserLabels[u] = label;
        m_pUserChecks[u] = new QCheckBox(this);
        m_pUserChecks[u]->setObjectName(QString::number(IDC_USERCHECK1 + u));
        grid->addWidget(m_pUserChecks[u], i, 2);
    }
    layout->addLayout(grid);

    for (int i = 0; i < 3; ++i)
    {
        m_pCounts[i] = new QLabel(this);
        // Ids 1084 to 1086 in the order pass, fail, untested; OnInitDialog fills the labels by the
        // same indexes.
        m_pCounts[i]->setObjectName(QString::number(IDC_PASSCOUNT + i));
        layout->addWidget(m_pCounts[i]);
    }

    m_pSaveWaveforms = new QCheckBox(ToQt(LoadStr(IDS_LABEL_SAVE_ALL_WAVEFORMS_AS_ZVF)), this);
    m_pSaveWaveforms->setObjectName(QString::number(IDC_SAVEWAVEFORMS));
    m_pSaveSnapshot = new QCheckBox(ToQt(LoadStr(IDS_LABEL_SAVE_SNAPSHOT)), this);
    m_pSaveSnapshot->setObjectName(QString::number(IDC_SAVESNAPSHOT));
    m_pPrintWaveforms = new QCheckBox(ToQt(LoadStr(IDS_LABEL_PRINT_ALL_WAVEFORMS)), this);
    m_pPrintWaveforms->setObjectName(QString::number(IDC_PRINTWAVEFORMS));
    layout->addWidget(m_pSaveWaveforms);
    layout->addWidget(m_pSaveSnapshot);
    layout->addWidget(m_pPrintWaveforms);

    auto* pathRow = new QGridLayout();
    m_pTarget = new QLabel(this);
    m_pTarget->setObjectName(QString::number(IDC_TARGETPATH));
    AddRow(pathRow, IDS_LABEL_PATH, m_pTarget);
    layout->addLayout(pathRow);

    AddButtons(layout)->button(QDialogButtonBox::Ok)->setDefault(true);
    // clicked fires for the user's clicks only, so the setChecked call in OnInitDialog does not
    // reach the slot.
    connect(m_pSaveWaveforms, &QCheckBox::clicked, this, &CDatalogInfoDlg::OnSaveWaveformsClicked);
}

CDatalogInfoDlg::~CDatalogInfoDlg() = default;

// Relies on the constructor naming each control with its id in decimal; an id that no child
// carries gives null.
QWidget* CDatalogInfoDlg::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CDatalogInfoDlg::OnInitDialog()
{
    // Where it was last closed, when that place is still on the desktop.
    const QPoint last = g_ptDatalogInfoDlgPos;
    // A null point, (0, 0), counts as no stored position. The second test, 100 pixels right and
    // down, makes sure that a part large enough to grab is on a screen and not just the corner.
    if (!last.isNull() && OnDesktop(last) && OnDesktop(last + QPoint(100, 100)))
        move(last);

    // Without an info the members keep what the caller put into them, and the exchange below shows
    // that.
    if (m_pInfo != nullptr)
    {
        m_strBarcode = m_pInfo->m_strBarcode;
        m_strSerialNumber = m_pInfo->m_strSerialNumber;
        m_strDateCode = m_pInfo->m_strDateCode;
        m_strOperator = m_pInfo->m_strOperator;
        m_strJobNumber = m_pInfo->m_strJobNumber;
        for (int u = 0; u < 4; ++u)
            m_strUserValue[u] = m_pInfo->m_strUserValue[u];
    }
    DoDataExchange(false);

    // An empty info takes the place of a null one, so the counts and the status below need no null
    // checks.
    const CDatalogInfo none;
    const CDatalogInfo& info = m_pInfo != nullptr ? *m_pInfo : none;
    m_pCounts[0]->setText(ToQt(zant::Format(LoadStr(kIdsPassCount).c_str(), info.m_nPassCount)));
    m_pCounts[1]->setText(ToQt(zant::Format(LoadStr(kIdsFailCount).c_str(), info.m_nFailCount)));
    m_pCounts[2]->setText(ToQt(zant::Format(LoadStr(kIdsUntestedCount).c_str(), info.m_nUntestedCount)));

    // Status 1 shows the pass banner and 3 the fail banner; with any other status the banner stays
    // hidden.
    const int status = info.GetBoardStatus();
    if (status == 1 || status == 3)
    {
        const COLORREF c = status == 1 ? m_crPass : m_crFail;
        m_pBanner->setText(ToQt(LoadStr(status == 1 ? kIdsPass : kIdsFail)));
        m_pBanner->setStyleSheet(QStringLiteral("QLabel { background-color: rgb(%1, %2, %3); color: white; }")
                                     .arg(GetRValue(c))
                                     .arg(GetGValue(c))
                                     .arg(GetBValue(c)));
        QFont font = m_pBanner->font();
        // Qt refuses a pixel size of zero or less, hence the lower bound of 1.
        font.setPixelSize(std::max(1, CSystemDisplayScaling::PointsToPixels(25.0, nullptr)));
        font.setWeight(QFont::Black);
        m_pBanner->setFont(font);
        m_pBanner->setVisible(true);
    }
    else
        m_pBanner->setVisible(false);

    for (int u = 0; u < 4; ++u)
    {
        // A user field is in use only when it has a caption, so m_strUserCaption must be set
        // before this runs. Unused rows keep their numbered caption and are disabled, not hidden.
        const bool bUsed = !m_strUserCaption[u].empty();
        if (bUsed)
            m_pUserLabels[u]->setText(ToQt(m_strUserCaption[u]));
        m_pEdits[5 + u]->setEnabled(bUsed);
        m_pUserLabels[u]->setEnabled(bUsed);
        m_pUserChecks[u]->setEnabled(bUsed);
    }

    CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
    DWORD value = 0;
    reg.ReadDWORD(kAutosaveWaveforms, &value, 0);
    m_pSaveWaveforms->setChecked(value != 0);
    reg.ReadDWORD(kAutosaveSnapshot, &value, 0);
    m_pSaveSnapshot->setChecked(value != 0);
    reg.ReadDWORD(kPrintWaveforms, &value, 0);
    m_pPrintWaveforms->setChecked(value != 0);

    std::string folder;
    reg.ReadString(kWaveformDir, folder, "");
    // An unset waveform folder falls back to the path of the board.
    m_TargetFolder = folder.empty() ? m_BoardPath : CFilePath(folder);
    ShowTarget();
}

// Picks the target for both display and result: the board path when all four parts of
// m_TargetFolder are empty, otherwise m_TargetFolder. It returns a reference to a member, so the
// result is valid only as long as the dialog.
const CFilePath& CDatalogInfoDlg::ShownTarget() const
{
    const bool bEmpty = m_TargetFolder.m_strDrive.empty() && m_TargetFolder.m_strDir.empty() &&
                        m_TargetFolder.m_strFname.empty() && m_TargetFolder.m_strExt.empty();
    return bEmpty ? m_BoardPath : m_TargetFolder;
}

void CDatalogInfoDlg::ShowTarget()
{
    // The folder the files go to: the drive and directory of the target.
    const CFilePath& target = ShownTarget();
    // File name and extension are left empty in this copy; the target itself keeps them and OnOK
    // passes them on.
    CFilePath folder;
    folder.m_strDrive = target.m_strDrive;
    folder.m_strDir = target.m_strDir;
    m_pTarget->setText(ToQt(folder.GetPath()));
}

void CDatalogInfoDlg::OnSaveWaveformsClicked()
{
    ShowTarget();
}

void CDatalogInfoDlg::DoDataExchange(bool bSave)
{
    // The order must match m_pEdits, which the constructor fills row by row; swapping two entries
    // here would put, say, the operator into the job number.
    std::string* const members[9] = {&m_strBarcode,      &m_strSerialNumber, &m_strDateCode,
                                     &m_strOperator,     &m_strJobNumber,    &m_strUserValue[0],
                                     &m_strUserValue[1], &m_strUserValue[2], &m_strUserValue[3]};
    for (int i = 0; i < 9; ++i)
    {
        if (bSave)
            *members[i] = FromQt(m_pEdits[i]->text());
        else
            m_pEdits[i]->setText(ToQt(*members[i]));
    }
}

// Walks the log once and adds one message for each run of lines whose serial number matches. With
// serial "A7" and logged serials A7, A7, B2, A7 it reports two: the first line of each A7 run,
// with that line's date and time.
std::string CDatalogInfoDlg::FindDuplicates(const std::string& serial) const
{
    std::string found;
    if (m_pDatalogLines == nullptr)
        return found;
    std::string previous;
    // Needed because previous starts out empty: without the flag a first line with an empty serial
    // number would be taken for a repeat and skipped.
    bool bFirst = true;
    for (const CDatalogLine& line : *m_pDatalogLines)
    {
        std::string logged = line.GetField(kSerialField);
        // Each run of lines of one board counts once.
        if (!bFirst && logged == previous)
            continue;
        bFirst = false;
        // The match ignores case, whereas the run test above is exact, so neighbouring lines "a7"
        // and "A7" are two runs and both are reported for "A7".
        if (::strcasecmp(logged.c_str(), serial.c_str()) == 0)
        {
            found += zant::Format(LoadStr(kIdsDuplicate).c_str(), logged.c_str(), line.GetField(kDateField).c_str(),
                                  line.GetField(kTimeField).c_str());
        }
        previous = std::move(logged);
    }
    return found;
}

void CDatalogInfoDlg::OnOK()
{
    DoDataExchange(true);
    // The check comes before anything is stored, so a refusal leaves the info and the settings as
    // they were. The string members already hold the new entries by then.
    if (m_bDupeCheck)
    {
        std::string found = FindDuplicates(m_strSerialNumber);
        if (!found.empty())
        {
            found += "\n\n";
            found += LoadStr(kIdsContinue);
            // No is the default button, and any answer but Yes keeps the dialog open.
            if (CPrompt::Message(found, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
                return;
        }
    }
    if (m_pInfo != nullptr)
    {
        CDatalogInfo& info = *m_pInfo;
        info.m_strBarcode = m_strBarcode;
        info.m_strSerialNumber = m_strSerialNumber;
        info.m_strDateCode = m_strDateCode;
        info.m_strOperator = m_strOperator;
        info.m_strJobNumber = m_strJobNumber;
        for (int u = 0; u < 4; ++u)
            info.m_strUserValue[u] = m_strUserValue[u];
        // Stamped after the question has been answered, so with m_tNow at 0 the time is that of
        // acceptance and not that of the first click on OK.
        info.StampDateTime(m_tNow != 0 ? m_tNow : std::time(nullptr));

        // The three choices go to two places: the registry, for the next time the dialog opens,
        // and the info, for the caller.
        CRegWrap reg(CAppSettings::kSettingsKey, HKEY_CURRENT_USER);
        reg.WriteDWORD(kAutosaveWaveforms, m_pSaveWaveforms->isChecked() ? 1 : 0);
        reg.WriteDWORD(kAutosaveSnapshot, m_pSaveSnapshot->isChecked() ? 1 : 0);
        reg.WriteDWORD(kPrintWaveforms, m_pPrintWaveforms->isChecked() ? 1 : 0);
        info.m_bAutosaveWaveforms = m_pSaveWaveforms->isChecked() ? TRUE : FALSE;
        info.m_bAutosaveSnapshot = m_pSaveSnapshot->isChecked() ? TRUE : FALSE;
        info.m_bPrintWaveforms = m_pPrintWaveforms->isChecked() ? TRUE : FALSE;
        info.m_TargetFolder = ShownTarget();
    }
    // accept calls the virtual done, which stores the window position on the way out.
    QDialog::accept();
}

// Accepting and rejecting both end here, so the position is remembered after Cancel as well.
void CDatalogInfoDlg::done(int result)
{
    g_ptDatalogInfoDlgPos = pos();
    QDialog::done(result);
}
