#pragma once
// Verifies the probes on the probe-verification accessory: ten ready-made tests (single-ended,
// differential and groundless differential on every channel or pair), the one selected
// measured on Test or a double-click and marked pass or fail. The caller reads the tests and
// the append choice after the dialog closes.
#include "app/dialogs/ZantDialog.h"
#include "model/TestSetup.h"

#include <memory>
#include <vector>

class CStatusImageList;
class CZantUSB;
class QCheckBox;
class QPushButton;
class QTreeWidget;

class CProbeVerifyDlg : public CZantDialog
{
    Q_OBJECT
public:
    static constexpr int kTests = 10;

    CProbeVerifyDlg(CZantUSB* pInstrument, const CStatusImageList* pImages = nullptr, QWidget* parent = nullptr);
    ~CProbeVerifyDlg() override;
    void OnInitDialog() override;
    void BuildTests();
    void FillList();
    void OnTest();
    // The status picture an item shows for its test: 0 untested, 1 pass, 2 fail.
    static int ImageOf(const CTestSetup& test);
    int GetItemImage(int index) const;

    CZantUSB* m_pInstrument;
    std::vector<CTestSetup> m_arrTests;
    BOOL m_bAppendTests = FALSE;
    QTreeWidget* m_pList = nullptr;   // 1148
    QPushButton* m_pTest = nullptr;   // 1652
    QCheckBox* m_pAppend = nullptr;   // 1469

private:
    const CStatusImageList* m_pImages;
    std::unique_ptr<CStatusImageList> m_pOwnImages;
};
