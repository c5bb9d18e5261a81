/*
 * Carries the text in m_strNotes: the caller sets it before DoModal and reads it after IDOK.
 */
#pragma once
// The notes of a saved waveform.
#include "app/dialogs/ZantDialog.h"

#include <string>

class QPlainTextEdit;

class CNotesDlg : public CZantDialog
{
    Q_OBJECT
public:
    explicit CNotesDlg(QWidget* parent = nullptr);
    void DoDataExchange(bool bSave) override;

    std::string m_strNotes;
    QPlainTextEdit* m_pNotes = nullptr; // 1088
};
