#include "app/views/DatalogView.h"

CDatalogView::CDatalogView(QWidget* parent) : CZantView(parent)
{
    setObjectName("DatalogView");
    SetFrameLook(715, 716, "Datalog");
}
