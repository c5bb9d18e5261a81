#pragma once
// The datalog pane: the records of the board's datalog file and of the board being tested.
#include "app/views/PaneServices.h"
#include "app/views/ZantView.h"

class CDatalogView : public CZantView
{
    Q_OBJECT
public:
    explicit CDatalogView(SPaneServices services = {}, QWidget* parent = nullptr);

private:
    SPaneServices m_Services;
};
