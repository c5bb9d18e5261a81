#pragma once
// Waits for a scanned barcode: a web address is opened and the dialog waits for the next
// scan; any other text closes it with OK (the caller opens it as a board or XML file).
#include "app/dialogs/ZantDialog.h"

#include <QUrl>

#include <functional>
#include <string>

class QLineEdit;

class CScanBarcodeDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CScanBarcodeDlg(QWidget* parent = nullptr);
    void OnOK() override;

    // TRUE when text is an http or https address (the scheme in any letter case).
    static bool IsWebAddress(const std::string& text);

    // Opens a web address; the desktop's handler unless a test replaces it.
    std::function<bool(const QUrl&)> m_openUrl;

    std::string m_strBarcode;
    QLineEdit* m_pEdit = nullptr; // 1433

    // The two square pictures beside the field (drawn by the program).
    static QPixmap DrawCodePicture(int nVariant);
};
