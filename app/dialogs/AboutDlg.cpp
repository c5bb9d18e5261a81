#include "app/dialogs/AboutDlg.h"

#include "app/QtText.h"
#include "foundation/FilePath.h"
#include "foundation/FileVersionInfo.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"
#include "foundation/controls/HotLink.h"
#include "foundation/controls/OrvinWorm.h"
#include "instrument/ZantHardwareStatus.h"
#include "instrument/ZantUSB.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

namespace
{

// Indexed by tm_wday, where Sunday is 0, so the order must stay.
constexpr UINT kDays[] = {IDS_SUNDAY, IDS_MONDAY, IDS_TUESDAY, IDS_WEDNESDAY, IDS_THURSDAY, IDS_FRIDAY, IDS_SATURDAY};
// Indexed by tm_mon, where January is 0.
constexpr UINT kMonths[] = {IDS_JANUARY, IDS_FEBRUARY, IDS_MARCH,     IDS_APRIL,   IDS_MAY,      IDS_JUNE,
                            IDS_JULY,    IDS_AUGUST,   IDS_SEPTEMBER, IDS_OCTOBER, IDS_NOVEMBER, IDS_DECEMBER};

// Draws a line of the list with its tabs at fixed stops, as the list box of the box does.
class CTabStopDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class's paint is not called, so no selection or focus is drawn; the list is set to
    // NoSelection to match.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The list box's default stops: every 32 dialog units, eight average characters.
        QTextOption text;
        // Qt wants the distance in pixels, hence the font's own width: at an average of 7 pixels
        // the stops lie 56 apart.
        text.setTabStopDistance(8.0 * option.fontMetrics.averageCharWidth());
        text.setWrapMode(QTextOption::NoWrap);
        // The view uses one painter for its items, so the pen set here must not carry over to the
        // next.
        p->save();
        p->setPen(option.palette.text().color());
        p->drawText(QRectF(option.rect).adjusted(4, 0, 0, 0), index.data().toString(), text);
        p->restore();
    }
};

std::string BuildDate()
{
    // "Mmm dd yyyy" of the compiler, the day without its leading blank.
    std::string date = __DATE__;
    // The compiler pads a one-digit day with a blank at index 4: "Mar  5" becomes "Mar 5", while
    // "Mar 15" has a digit there and stays.
    if (date.size() > 4 && date[4] == ' ')
        date.erase(4, 1);
    return date;
}

} // namespace

// The instrument pointer is kept, not owned: the object must outlive the box, as each button click
// uses it again.
CAboutDlg::CAboutDlg(CZantUSB* pInstrument, int nModel, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_CAPTION_ABOUT_ZANT)), parent), m_pInstrument(pInstrument), m_nModel(nModel)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    top->addWidget(icon);
    auto* title = new QLabel(ToQt(LoadStr(IDS_ORVIN_VIDOZ9I)) + "\n" + ToQt("V" + CFileVersionInfo().GetProductVersion()), this);
    top->addWidget(title, 1);
    m_wndWorm = new COrvinWorm(this);
    m_wndWorm->setFixedSize(64, 16);
    top->addWidget(m_wndWorm);
    layout->addLayout(top);

    m_pList = new QListWidget(this);
    // setItemDelegate does not take ownership; the list as parent is what deletes the delegate.
    m_pList->setItemDelegate(new CTabStopDelegate(m_pList));
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pList->setMinimumSize(600, 300);
    layout->addWidget(m_pList, 1);

    auto* buttons = new QHBoxLayout;
    m_pSoftware = new QPushButton(ToQt(LoadStr(IDS_SOFTWARE)), this);
    m_pHardware = new QPushButton(ToQt(LoadStr(IDS_HARDWARE)), this);
    m_pSoftware->setCheckable(true);
    m_pHardware->setCheckable(true);
    // Auto-exclusive buttons with the same parent form a group, so checking one releases the
    // other.
    m_pSoftware->setAutoExclusive(true);
    m_pHardware->setAutoExclusive(true);
    buttons->addWidget(m_pSoftware);
    buttons->addWidget(m_pHardware);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Connected to clicked, which setChecked does not emit; OnInitDialog therefore has to call
    // OnSoftwareInfo itself for the first fill.
    connect(m_pSoftware, &QPushButton::clicked, this, &CAboutDlg::OnSoftwareInfo);
    connect(m_pHardware, &QPushButton::clicked, this, &CAboutDlg::OnHardwareInfo);

    m_linkWebsite = new CHotLink(this);
    m_linkWebsite->setText(ToQt(LoadStr(IDS_VISIT_ORVIN_WEBSITE)));
    m_linkWebsite->m_nURLStringId = 534;
    m_linkUpdates = new CHotLink(this);
    m_linkUpdates->setText(ToQt(LoadStr(IDS_CHECK_FOR_SOFTWARE_UPDATES)));
    m_linkUpdates->m_nURLStringId = 533;
    auto* links = new QHBoxLayout;
    links->addWidget(m_linkWebsite);
    links->addWidget(m_linkUpdates);
    links->addStretch(1);
    layout->addLayout(links);
    m_pCopyright = new QLabel(this);
    layout->addWidget(m_pCopyright);
    AddButtons(layout, false);
}

std::string CAboutDlg::CopyrightText(const std::string& productVersion)
{
    // A version beginning "12." gives 2012.
    return zant::Format(LoadStr(IDS_COPYRIGHT_ORVIN).c_str(), 2000 + zant::AtoI(productVersion.c_str()));
}

void CAboutDlg::OnInitDialog()
{
    OnSoftwareInfo();
    m_pSoftware->setChecked(true);
    m_wndWorm->Animate(118, TRUE, 200);
    m_pCopyright->setText(ToQt(CopyrightText(CFileVersionInfo().GetProductVersion())));
}

std::string CAboutDlg::FormatLongDate(std::int64_t t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // A time that cannot be converted gives an empty text.
    if (!localtime_r(&tt, &tm))
        return std::string();
    // The remainders keep the indexes inside the two tables; tm_year counts from 1900.
    return zant::Format("%s, %s %02d, %04d", LoadStr(kDays[tm.tm_wday % 7]).c_str(), LoadStr(kMonths[tm.tm_mon % 12]).c_str(), tm.tm_mday,
                        tm.tm_year + 1900);
}

std::vector<std::string> CAboutDlg::SoftwareInfoLines(const std::string& exePath, const std::string& buildDate,
                                                      const std::string& version, const SHardware& hw, std::int64_t now)
{
    std::vector<std::string> lines = {LoadStr(IDS_APPLICATION), "\t" + exePath, "\t" + buildDate, "\tV" + version, ""};
    lines.push_back(LoadStr(IDS_HARDWARE));
    lines.push_back(zant::Format(LoadStr(IDS_TYPE).c_str(), hw.strModel.c_str()));
    lines.push_back(zant::Format(LoadStr(IDS_SN_546).c_str(), hw.strSerial.c_str()));
    lines.push_back(zant::Format(LoadStr(IDS_REV).c_str(), hw.strVersion.c_str()));
    lines.push_back(zant::Format(LoadStr(IDS_TEMP_C_598).c_str(), hw.dTemperature));
    // Both flags are needed: a due date without a present instrument is shown as no value.
    const std::string due = hw.bPresent && hw.bHasDueDate ? FormatLongDate(hw.tDue) : LoadStr(IDS_NO_VALUE);
    lines.push_back(zant::Format(LoadStr(IDS_CAL_DUE_596).c_str(), due.c_str()));
    // A power-up time of 0 means unknown and counts as no uptime; one later than now, as after a
    // clock change, is held at 0 too.
    const std::int64_t up = hw.tPowerUp != 0 ? std::max<std::int64_t>(0, now - hw.tPowerUp) : 0;
    // Whole days are dropped: 93780 seconds are 26 hours and 3 minutes, shown as "02:03".
    const std::string uptime =
        zant::Format("%02d:%02d", static_cast<int>((up / 3600) % 24), static_cast<int>((up / 60) % 60));
    lines.push_back(zant::Format(LoadStr(IDS_UPTIME_HH_MM).c_str(), uptime.c_str()));
    lines.push_back(zant::Format(LoadStr(IDS_RELAY_SN).c_str(), hw.strRelaySerial.c_str()));
    lines.push_back(LoadStr(IDS_HF_RELAY_CH_LIFE));
    if (hw.bPresent)
    {
        // The last column is the operations left, never below 0: 250000 done leaves 750000, and
        // 1200000 leaves 0. The percentage is the instrument's own figure, not worked out from the
        // count.
        for (int ch = 0; ch < 4; ++ch)
            lines.push_back(zant::Format(LoadStr(IDS_RELAY_LIFE_LINE).c_str(), ch + 1, hw.nLifePercent[ch], hw.nOperations[ch],
                                         std::max(0, kRelayLife - hw.nOperations[ch])));
    }
    else
        lines.push_back(LoadStr(IDS_NO_VALUE));
    lines.push_back("");
    return lines;
}

CAboutDlg::SHardware CAboutDlg::ReadHardware() const
{
    SHardware hw;
    CZantUSB* usb = m_pInstrument;
    if (!usb)
    {
        // A model other than 9 is shown as 7. bPresent stays false, so SoftwareInfoLines prints no
        // value for the due date and the relays.
        hw.strModel = CZantHardwareStatus::GetModelName(m_nModel == 9 ? 9 : 7);
        hw.strVersion = zant::Format("Fw-%03i, Hw-%03i, BSn-%i", 0, 0, 0);
        return hw;
    }
    // A failed connection does not end the reading: the model, serial and version texts are still
    // asked for, and only the due date and the relay figures depend on bPresent.
    hw.bPresent = usb->EnsureConnected(TRUE) != 0;
    const CZantHardwareStatus* status = usb->GetHardwareStatus(TRUE);
    hw.strModel = usb->GetModelName();
    usb->GetSerialNumberText(hw.strSerial, TRUE);
    hw.strVersion = usb->GetVersionText();
    hw.dTemperature = status ? status->m_dTemperature : 0.0;
    CZantUSB::Time due = 0;
    hw.bHasDueDate = hw.bPresent && usb->GetDeferredCalDueDate(due);
    hw.tDue = due;
    // A status block that is not marked present gives 0, which SoftwareInfoLines takes as unknown.
    hw.tPowerUp = status && status->m_bPresent ? status->m_tPowerUp : 0;
    hw.strRelaySerial = usb->GetRelaySerialText();
    if (hw.bPresent)
    {
        for (int ch = 0; ch < 4; ++ch)
        {
            // One bit per channel: 1, 2, 4 and 8 for indexes 0 to 3.
            const CCH channel(1u << ch);
            // A percentage that cannot be read is shown as 0.
            if (!usb->TryGetRelayLifePercent(channel, hw.nLifePercent[ch]))
                hw.nLifePercent[ch] = 0;
            usb->GetRelayCount(channel, hw.nOperations[ch]);
        }
    }
    return hw;
}

// Replaces the whole content; m_Lines and the list must change together, since m_Lines stands for
// what is shown.
void CAboutDlg::SetLines(const std::vector<std::string>& lines)
{
    m_Lines = lines;
    m_pList->clear();
    for (const std::string& line : lines)
        m_pList->addItem(ToQt(line));
}

void CAboutDlg::OnSoftwareInfo()
{
    SetLines(SoftwareInfoLines(CFilePath::ExePath().GetPath(), BuildDate(), CFileVersionInfo().GetProductVersion(),
                               ReadHardware(), static_cast<std::int64_t>(std::time(nullptr))));
}

void CAboutDlg::OnHardwareInfo()
{
    // The instrument's status report, read afresh; an empty block without an instrument object.
    std::vector<std::string> lines;
    CZantUSB* usb = m_pInstrument;
    // May be null even with an instrument. The expression below yields a temporary status either
    // way, which lives until GetReportLines has returned.
    const CZantHardwareStatus* status = usb ? usb->GetHardwareStatus(TRUE) : nullptr;
    (status ? *status : CZantHardwareStatus()).GetReportLines(lines, static_cast<std::int64_t>(std::time(nullptr)));
    SetLines(lines);
}
