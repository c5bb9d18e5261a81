#pragma once
// Asks for the name of a new colour scheme.
#include "app/dialogs/ZantDialog.h"

#include <string>

class QLineEdit;

class CNameColourSchemeDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CNameColourSchemeDlg(QWidget* parent = nullptr);
    void DoDataExchange(bool bSave) override;

    std::string m_strName;
    QLineEdit* m_pName = nullptr; // 1433
};
