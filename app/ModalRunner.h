#pragma once
// Runs a dialog modally. Tests install a handler that drives the dialog through its methods
// and answers for it, so no test ever waits on a dialog.
#include <QDialog>

#include <functional>

class CModalRunner
{
public:
    using Handler = std::function<int(QDialog&)>;

    // The dialog's result (QDialog::Accepted or Rejected).
    static int Run(QDialog& dialog);
    // Installs a handler (an empty one restores exec()).
    static void SetHandler(Handler handler);
};
