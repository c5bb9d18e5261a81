#pragma once
// "Edit Datalog Line": the administrator corrects single fields of one logged line. Each field
// is shown by its kind (text, number, integer, choice); a field the user leaves as it was is
// written back exactly as it was read.
#include "app/dialogs/ZantDialog.h"
#include "app/document/DatalogColumns.h"
#include "app/document/DatalogLine.h"
#include "foundation/Types.h"

#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

class CDatalogLineEditDlg : public CZantDialog
{
    Q_OBJECT

public:
    enum Control
    {
        IDC_FIELDLIST = 1128,
        IDC_OLDVALUE = 1129,
        IDC_NEWVALUE = 1130,
        IDC_CHOICES = 1131,
        IDC_READONLY = 1132,
    };

    explicit CDatalogLineEditDlg(const CDatalogLine& line, QWidget* parent = nullptr);
    ~CDatalogLineEditDlg() override;

    // The editor's field list: "Result" (field 16), then the datalog pane's shown columns in
    // pane order, each as its datalog field and its name.
    static std::vector<Heading> BuildFieldList(const std::vector<UINT>& shownColumnIds, const ColumnCaptions& captions);

    // Lists m_Fields and shows the first.
    void OnInitDialog() override;
    // Stores the field shown and shows field index of m_Fields.
    void OnSelChangeField(int index);
    // Stores the field shown and closes with OK.
    void OnOK() override;

    QWidget* Control(int id) const;

    CDatalogLine m_Line;
    std::vector<Heading> m_Fields; // datalog field number and name, set by the caller
    DatalogFieldDescriptor m_Desc; // of the field shown

private:
    void ShowField(int index);
    void StoreField();

    QListWidget* m_pFieldList = nullptr;
    QLineEdit* m_pOldValue = nullptr;
    QLineEdit* m_pNewValue = nullptr;
    QListWidget* m_pChoices = nullptr;
    QLabel* m_pReadOnly = nullptr;
    int m_nShown = -1;       // index of the field shown in m_Fields
    QString m_strShownText;  // its text as shown
    int m_nShownChoice = -1; // the choice selected when it was shown
};
