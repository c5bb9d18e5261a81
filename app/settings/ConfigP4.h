#pragma once
// The "Colors" page of the settings: chooses, adds, deletes, edits, resets, imports and
// exports colour schemes. The built-in scheme "Default" is the table of default colours and
// can be neither stored, edited nor deleted.
#include "app/colours/ColorListArr.h"

#include <QWidget>

#include <string>

class COrvinColorList;
class QComboBox;
class QLabel;
class QPushButton;

class CConfigP4 : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* kDefaultName = "Default";

    explicit CConfigP4(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();

    void FillSchemeList();
    // Offers to store edits of the list into the selected scheme.
    void AskSaveChanges();
    // Stores a scheme under name (nothing for "Default") and lists the name.
    static void SaveScheme(const CColorListArr& scheme, const std::string& name);
    void UpdateButtons();

    // The stored scheme names, in the order they were added ("Default" not among them).
    static std::vector<std::string> ReadSchemeNames();
    static void WriteSchemeNames(const std::vector<std::string>& names);
    static bool IsDefaultName(const std::string& name);

    // Page events.
    void OnSelectScheme();
    void OnAddNewScheme();
    void OnDeleteScheme();
    void OnExportScheme();
    void OnImportScheme();
    void OnDefaultAll();
    void OnDefaultSelected();
    void OnEdit();

    std::string m_strScheme;
    CColorListArr m_Scheme;

    QComboBox* m_pCombo = nullptr;             // 1620
    QLabel* m_pCount = nullptr;                // 1621
    COrvinColorList* m_ColorList = nullptr;    // 1095
    QPushButton* m_pExport = nullptr;          // 1619
    QPushButton* m_pImport = nullptr;          // 1455
    QPushButton* m_pDelete = nullptr;          // 1456
    QPushButton* m_pAddNew = nullptr;          // 1498
    QPushButton* m_pDefaultAll = nullptr;      // 1604
    QPushButton* m_pDefaultSelected = nullptr; // 1622
    QPushButton* m_pEdit = nullptr;            // 1096

private:
    std::string SelectedName() const;
    void UpdateCount();
    bool m_bFilling = false;
};
