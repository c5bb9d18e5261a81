#pragma once
// The test-list pane: the board's tests, one row each, with the current test and the selection.
#include "app/views/ZantView.h"

class CZant32View : public CZantView
{
    Q_OBJECT
public:
    explicit CZant32View(QWidget* parent = nullptr);
};
