#pragma once
// "Select Display columns": the columns a pane offers on the left (sorted by name, letter case
// aside), the shown ones on the right in display order. Add and Remove move the selected
// items across, Move Up and Move Down reorder the one selected shown item, Reset brings the
// pane's defaults back. One column always stays shown. A shown id the pane does not offer
// keeps its place as an empty item and is given back as it was.
#include "app/dialogs/ZantDialog.h"
#include "app/document/DatalogColumns.h"
#include "foundation/Types.h"

#include <QString>

#include <vector>

class QListWidget;
class QPushButton;

class CSelectColumsDlg : public CZantDialog
{
    Q_OBJECT

public:
    enum Control
    {
        IDC_AVAILABLE = 1064,
        IDC_SHOWN = 1065,
        IDC_ADD = 1066,
        IDC_REMOVE = 1067,
        IDC_MOVE_UP = 1071,
        IDC_MOVE_DOWN = 1072,
        IDC_RESET = 1073,
    };

    explicit CSelectColumsDlg(QWidget* parent = nullptr);

    void OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnReset();
    void OnSelChangeAvailable();
    void OnSelChangeShown();

    QListWidget* AvailableList() const { return m_lbAvailable; }
    QListWidget* ShownList() const { return m_lbShown; }
    QPushButton* Button(int id) const;
    // The column ids of a list from top to bottom.
    static std::vector<UINT> ListIds(const QListWidget& list);

    QString m_strTitle;
    std::vector<Heading> m_arrHeadings; // the columns the pane offers
    std::vector<UINT> m_arrShownIds;    // the shown ids: on entry the current set, on OK the chosen one
    std::vector<UINT> m_arrDefaultIds;  // the pane's defaults for Reset

private:
    void FillLists();
    void MoveSelectedItems(QListWidget& from, QListWidget& to);
    void UpdateButtons();
    // Adds an item to a list: at the end of the shown list, at its sorted place in the other.
    void AddItem(QListWidget& list, const QString& text, UINT id);
    void MoveShownItem(int delta);

    QListWidget* m_lbAvailable = nullptr;
    QListWidget* m_lbShown = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnMoveUp = nullptr;
    QPushButton* m_btnMoveDown = nullptr;
    QPushButton* m_btnReset = nullptr;
    bool m_bFilling = false; // selection signals of our own changes are not the user's
};
