/*
 * Pairs each board text, held as a std::string member, with the widget that shows it, and declares
 * DoDataExchange as the exchange between the two, with bSave giving the direction.
 */
#pragma once
// The board details: time stamp and the five header texts of the board, editable or read-only.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CBoardSetupDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CBoardSetupDlg(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void DoDataExchange(bool bSave) override;

    BOOL m_bReadOnly = FALSE;
    std::string m_strTimestamp;
    std::string m_strBoardType;
    std::string m_strCustomer;
    std::string m_strPartNumber;
    std::string m_strRevisionNumber;
    std::string m_strNotes;

    // A label, unlike the five edits below, so the time stamp cannot be typed over even while
    // m_bReadOnly is FALSE.
    QLabel* m_pTimestamp = nullptr;         // 1037
    QLineEdit* m_pBoardType = nullptr;      // 1012
    QLineEdit* m_pCustomer = nullptr;       // 1011
    QLineEdit* m_pPartNumber = nullptr;     // 1013
    QLineEdit* m_pRevisionNumber = nullptr; // 1014
    QPlainTextEdit* m_pNotes = nullptr;     // 1088
};
