#include "app/views/Zant32View.h"

CZant32View::CZant32View(QWidget* parent) : CZantView(parent)
{
    setObjectName("Zant32View");
    SetFrameLook(713, 714, "Test list");
}
