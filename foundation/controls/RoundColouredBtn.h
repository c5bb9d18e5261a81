#pragma once
// A circular two-state indicator button (the field-group toggles of the multi-test editor):
// a filled circle, red when set and green when clear.
#include "foundation/Types.h"

#include <QAbstractButton>

class CRoundColouredBtn : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CRoundColouredBtn(QWidget* parent = nullptr);
    ~CRoundColouredBtn() override = default;

    void SetState(BOOL bState);

    BOOL m_bState = FALSE;

protected:
    void paintEvent(QPaintEvent* event) override;
};
