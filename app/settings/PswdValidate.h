#pragma once
// The password prompt: one masked field and the reason for asking.
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

#include <string>

class QLabel;
class QLineEdit;

class CPswdValidate : public CZantDialog
{
    Q_OBJECT
public:
    // Shown when the caller names no prompt of its own.
    static const UINT kDefaultPromptId;

    explicit CPswdValidate(UINT promptId, QWidget* parent = nullptr);
    void OnInitDialog() override;
    void DoDataExchange(bool bSave) override;

    UINT m_nPromptId = 0;
    std::string m_strPassword;
    std::string m_strConfirm;
    BOOL m_bConfirmMode = FALSE;

    QLabel* m_pPrompt = nullptr;      // 1182
    QLineEdit* m_pPassword = nullptr; // 1038
    QLineEdit* m_pConfirm = nullptr;  // 1039
};
