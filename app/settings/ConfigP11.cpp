/*
 * Lets the user edit the horizontal import adjustments and keeps them in the application settings.
 * OnInitDialog has to run first: it loads both values into the members that fill the edits, and
 * OnOK writes the members back, so without it the zero defaults would replace the stored values.
 * The members stay in inches and seconds throughout; conversion happens only on the way to and
 * from the edits. SetDistanceUnit shows the distance and TakeDistance reads it back, with
 * m_bShownMetric recording the unit of the number in the edit.
 */
#include "app/settings/ConfigP11.h"

#include "app/AppSettings.h"
#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "foundation/controls/DoubleEdit.h"
#include "model/Convert.h"
#include "resources/StringIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Nanoseconds in a second: a stored 2.5e-9 s is shown as 2.50, and OnOK divides by the same
// factor.
constexpr double kNanoseconds = 1e9;

double InchesToMm(double value)
{
    return CConvert().Convert(value, HU_INCHES, HU_MILLIMETRES);
}

double MmToInches(double value)
{
    return CConvert().Convert(value, HU_MILLIMETRES, HU_INCHES);
}

} // namespace

CConfigP11::CConfigP11(QWidget* parent) : CConfigPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* distance = new QGroupBox(ToQt(LoadStr(IDS_DISTANCE)), this);
    auto* dl = new QGridLayout(distance);
    m_pDistance = new CDoubleEdit(distance);
    m_pDistanceUnit = new QLabel(distance);
    m_pInches = new QRadioButton(ToQt(LoadStr(IDS_INCHES_137)), distance);
    m_pMillimetres = new QRadioButton(ToQt(LoadStr(IDS_MILLIMETRES_140)), distance);
    dl->addWidget(m_pDistance, 0, 0);
    dl->addWidget(m_pDistanceUnit, 0, 1);
    dl->addWidget(m_pInches, 1, 0);
    dl->addWidget(m_pMillimetres, 1, 1);
    layout->addWidget(distance);
    auto* time = new QGroupBox(ToQt(LoadStr(IDS_IMPORT_TIME_GROUP)), this);
    auto* tl = new QHBoxLayout(time);
    m_pTime = new CDoubleEdit(time);
    tl->addWidget(m_pTime);
    tl->addWidget(new QLabel(ToQt(LoadStr(IDS_NS_142)), time));
    layout->addWidget(time);
    layout->addStretch(1);
    // The clicked signal comes from the user; the setChecked calls in SetDistanceUnit do not raise
    // it, so filling the page does not run OnUnit.
    connect(m_pInches, &QRadioButton::clicked, this, [this] { OnUnit(FALSE); });
    connect(m_pMillimetres, &QRadioButton::clicked, this, [this] { OnUnit(TRUE); });
}

void CConfigP11::OnInitDialog()
{
    m_nMetric = static_cast<int>(CAppSettings::GetDWORD("DefaultMetric", 0));
    m_dDistanceInches = CAppSettings::GetDouble("HorizInchAdjFileImport", 0.0);
    m_dTimeSeconds = CAppSettings::GetDouble("HorizTimeAdjFileImport", 0.0);
    const BOOL bMetric = m_nMetric != 0 ? TRUE : FALSE;
    SetDistanceUnit(bMetric ? InchesToMm(m_dDistanceInches) : m_dDistanceInches, bMetric);
    m_pTime->Setup(m_dTimeSeconds * kNanoseconds, -10.0, 10.0, "%1.2f");
}

void CConfigP11::SetDistanceUnit(double value, BOOL bMetric)
{
    m_bShownMetric = bMetric;
    if (bMetric)
    {
        m_pDistance->Setup(value, -250.0, 250.0, "%1.0f");
        m_pDistanceUnit->setText(ToQt(LoadStr(IDS_MILLIMETRES_140)));
    }
    else
    {
        m_pDistance->Setup(value, -10.0, 10.0, "%1.2f");
        m_pDistanceUnit->setText(ToQt(LoadStr(IDS_INCHES_137)));
    }
    m_pMillimetres->setChecked(bMetric != 0);
    m_pInches->setChecked(bMetric == 0);
}

// An untouched edit leaves the member alone, because its text is rounded: 1 inch is 25.4 mm, shown
// as 25, and reading that text back would give about 0.98 inch.
void CConfigP11::TakeDistance()
{
    m_pDistance->Commit();
    if (m_pDistance->m_bModified)
        m_dDistanceInches = m_bShownMetric ? MmToInches(m_pDistance->GetValue()) : m_pDistance->GetValue();
}

void CConfigP11::OnUnit(BOOL bMetric)
{
    // Clicking the radio that is already on raises clicked again, and there is nothing to convert
    // then.
    if ((bMetric != 0) == (m_bShownMetric != 0))
        return;
    // The distance is kept in inches, so switching back and forth loses nothing.
    TakeDistance();
    SetDistanceUnit(bMetric ? InchesToMm(m_dDistanceInches) : m_dDistanceInches, bMetric);
}

void CConfigP11::OnOK()
{
    TakeDistance();
    m_pTime->Commit();
    if (m_pTime->m_bModified)
        m_dTimeSeconds = m_pTime->GetValue() / kNanoseconds;
    CAppSettings::SetDouble("HorizInchAdjFileImport", m_dDistanceInches);
    CAppSettings::SetDouble("HorizTimeAdjFileImport", m_dTimeSeconds);
}
