#pragma once
// The wait cursor for the length of a blocking instrument step of a procedure.
#include <QApplication>
#include <QCursor>

class CProcedureWaitCursor
{
public:
    CProcedureWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CProcedureWaitCursor() { QApplication::restoreOverrideCursor(); }
    CProcedureWaitCursor(const CProcedureWaitCursor&) = delete;
    CProcedureWaitCursor& operator=(const CProcedureWaitCursor&) = delete;
};
