#include "app/views/DatalogView.h"

CDatalogView::CDatalogView(SPaneServices services, QWidget* parent) : CZantView(parent), m_Services(std::move(services))
{
    setObjectName("DatalogView");
    SetFrameLook(715, 716, "Datalog");
}
