/*
 * Run and SetHandler share one function-local static handler, built on first use; while it is
 * empty, Run uses exec().
 */
#include "app/ModalRunner.h"

namespace
{

CModalRunner::Handler& TheHandler()
{
    static CModalRunner::Handler handler;
    return handler;
}

} // namespace

int CModalRunner::Run(QDialog& dialog)
{
    if (TheHandler())
        return TheHandler()(dialog);
    return dialog.exec();
}

void CModalRunner::SetHandler(Handler handler)
{
    TheHandler() = std::move(handler);
}
