#pragma once
// The "Import" page: the horizontal adjustments applied to imported files, a distance (kept
// in inches, shown in inches or millimetres) and a time (kept in seconds, shown in
// nanoseconds). The page reads its values when first shown and writes them on OK.
#include "app/settings/ConfigPage.h"
#include "foundation/Types.h"

class CDoubleEdit;
class QLabel;
class QRadioButton;

class CConfigP11 : public CConfigPage
{
    Q_OBJECT
public:
    explicit CConfigP11(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    // The distance edit for a unit: value in that unit, its format, range and unit text.
    void SetDistanceUnit(double value, BOOL bMetric);
    // The unit radios: the shown distance converted into the other unit.
    void OnUnit(BOOL bMetric);

    double m_dDistanceInches = 0.0; // HorizInchAdjFileImport
    double m_dTimeSeconds = 0.0;    // HorizTimeAdjFileImport
    int m_nMetric = 0;              // 0 inches, 1 millimetres (DefaultMetric, not written)

    CDoubleEdit* m_pDistance = nullptr;     // 1433
    QLabel* m_pDistanceUnit = nullptr;      // 1600
    CDoubleEdit* m_pTime = nullptr;         // 1434
    QRadioButton* m_pInches = nullptr;      // 1467
    QRadioButton* m_pMillimetres = nullptr; // 1085

private:
    // The distance edit's value in inches when the user changed it.
    void TakeDistance();
    BOOL m_bShownMetric = FALSE;
};
