/*
 * Lets the user divide column headings between a sorted list of available ones and an ordered list
 * of shown ones. The headings, shown ids and default ids must be set before OnInitDialog fills the
 * lists; after that the list widgets hold the working state, each item carrying its column id.
 * Add, Remove and the two moves change the widgets, and OnOK reads the shown order back into
 * m_arrShownIds. While code changes a selection, m_bFilling keeps the two selection handlers
 * quiet, so such code calls UpdateButtons itself afterwards.
 */
#include "app/views/SelectColumsDlg.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int kIdRole = Qt::UserRole;

UINT ItemId(const QListWidgetItem& item)
{
    return item.data(kIdRole).toUInt();
}

QPushButton* MakeButton(QWidget* parent, UINT textId, int id)
{
    auto* button = new QPushButton(ToQt(LoadStr(textId)), parent);
    button->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of these instead of the dialog's own default button.
    button->setAutoDefault(false);
    return button;
}

QListWidget* MakeList(QWidget* parent, int id)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

} // namespace

CSelectColumsDlg::CSelectColumsDlg(QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_PANE_SELECT_DISPLAY_COLUMNS)), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    m_lbAvailable = MakeList(this, IDC_AVAILABLE);
    m_lbShown = MakeList(this, IDC_SHOWN);
    m_btnAdd = MakeButton(this, IDS_PANE_ADD, IDC_ADD);
    m_btnRemove = MakeButton(this, IDS_PANE_REMOVE, IDC_REMOVE);
    m_btnMoveUp = MakeButton(this, IDS_PANE_MOVE_UP, IDC_MOVE_UP);
    m_btnMoveDown = MakeButton(this, IDS_PANE_MOVE_DOWN, IDC_MOVE_DOWN);
    m_btnReset = MakeButton(this, IDS_PANE_RESET, IDC_RESET);
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    middle->addWidget(m_btnAdd);
    middle->addWidget(m_btnRemove);
    middle->addStretch();
    auto* right = new QVBoxLayout();
    right->addStretch();
    right->addWidget(m_btnMoveUp);
    right->addWidget(m_btnMoveDown);
    right->addSpacing(12);
    right->addWidget(m_btnReset);
    right->addStretch();
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_PANE_AVAILABLE_COLUMNS)), this), 0, 0);
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_PANE_SHOWN_COLUMNS)), this), 0, 2);
    grid->addWidget(m_lbAvailable, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_lbShown, 1, 2);
    grid->addLayout(right, 1, 3);
    layout->addLayout(grid);
    AddButtons(layout);

    connect(m_btnAdd, &QPushButton::clicked, this, &CSelectColumsDlg::OnAdd);
    connect(m_btnRemove, &QPushButton::clicked, this, &CSelectColumsDlg::OnRemove);
    connect(m_btnMoveUp, &QPushButton::clicked, this, &CSelectColumsDlg::OnMoveUp);
    connect(m_btnMoveDown, &QPushButton::clicked, this, &CSelectColumsDlg::OnMoveDown);
    connect(m_btnReset, &QPushButton::clicked, this, &CSelectColumsDlg::OnReset);
    connect(m_lbAvailable, &QListWidget::itemSelectionChanged, this, &CSelectColumsDlg::OnSelChangeAvailable);
    connect(m_lbShown, &QListWidget::itemSelectionChanged, this, &CSelectColumsDlg::OnSelChangeShown);
}

QPushButton* CSelectColumsDlg::Button(int id) const
{
    switch (id)
    {
    case IDC_ADD:
        return m_btnAdd;
    case IDC_REMOVE:
        return m_btnRemove;
    case IDC_MOVE_UP:
        return m_btnMoveUp;
    case IDC_MOVE_DOWN:
        return m_btnMoveDown;
    case IDC_RESET:
        return m_btnReset;
    default:
        return nullptr;
    }
}

std::vector<UINT> CSelectColumsDlg::ListIds(const QListWidget& list)
{
    std::vector<UINT> ids;
    for (int i = 0; i < list.count(); ++i)
        ids.push_back(ItemId(*list.item(i)));
    return ids;
}

void CSelectColumsDlg::OnInitDialog()
{
    // An empty m_strTitle keeps the title given at construction.
    if (!m_strTitle.isEmpty())
        setWindowTitle(m_strTitle);
    FillLists();
    UpdateButtons();
}

void CSelectColumsDlg::AddItem(QListWidget& list, const QString& text, UINT id)
{
    auto* item = new QListWidgetItem(text);
    item->setData(kIdRole, id);
    // The order of the shown list is the result of the dialog, so a new item goes to its end; just
    // the available list is searched for a place.
    int row = list.count();
    if (&list == m_lbAvailable)
    {
        // Sorted by text, letter case aside; an equal text goes behind its equals.
        row = 0;
        // Adding "Gain" to "Alpha", "gain", "Volt" passes rows 0 and 1 and stops at "Volt", so it
        // is inserted at row 2.
        while (row < list.count() && QString::compare(list.item(row)->text(), text, Qt::CaseInsensitive) <= 0)
            ++row;
    }
    list.insertItem(row, item);
}

void CSelectColumsDlg::FillLists()
{
    m_bFilling = true;
    m_lbAvailable->clear();
    m_lbShown->clear();
    for (UINT id : m_arrShownIds)
    {
        const auto heading = std::find_if(m_arrHeadings.begin(), m_arrHeadings.end(),
                                          [id](const Heading& h) { return h.m_nId == id; });
        // An id without a heading still gets an item, with empty text, so that OK returns it
        // instead of losing it.
        AddItem(*m_lbShown, heading == m_arrHeadings.end() ? QString() : ToQt(heading->m_strName), id);
    }
    for (const Heading& h : m_arrHeadings)
        if (std::find(m_arrShownIds.begin(), m_arrShownIds.end(), h.m_nId) == m_arrShownIds.end())
            AddItem(*m_lbAvailable, ToQt(h.m_strName), h.m_nId);
    m_bFilling = false;
}

void CSelectColumsDlg::MoveSelectedItems(QListWidget& from, QListWidget& to)
{
    m_bFilling = true;
    // Keeps the rule that the two lists do not both hold a selection: after the move only the
    // source list may have one.
    to.clearSelection();
    int lastDeleted = -1;
    // Taking an item shifts the rows behind it, so the search starts again from the top each time.
    // With A, B, C, D and B and D selected, row 1 goes first and D is then found at row 2.
    for (;;)
    {
        int first = -1;
        for (int i = 0; i < from.count(); ++i)
            if (from.item(i)->isSelected())
            {
                first = i;
                break;
            }
        if (first < 0)
            break;
        // takeItem passes ownership to this code. The target gets a new item with the same text
        // and id, and the old one is deleted after both have been read.
        QListWidgetItem* item = from.takeItem(first);
        AddItem(to, item->text(), ItemId(*item));
        delete item;
        lastDeleted = first;
    }
    // Selects the item that moved into the last gap, or the new last item, so the button can be
    // pressed again at once. In the example A and C remain, lastDeleted is 2, and min(2, 1)
    // selects C.
    if (from.count() > 0 && lastDeleted >= 0)
        from.item(std::min(lastDeleted, from.count() - 1))->setSelected(true);
    m_bFilling = false;
    UpdateButtons();
}

void CSelectColumsDlg::OnAdd()
{
    MoveSelectedItems(*m_lbAvailable, *m_lbShown);
}

void CSelectColumsDlg::OnRemove()
{
    MoveSelectedItems(*m_lbShown, *m_lbAvailable);
}

void CSelectColumsDlg::MoveShownItem(int delta)
{
    const QList<QListWidgetItem*> selected = m_lbShown->selectedItems();
    // A move is defined for one item only; with none or several selected nothing changes.
    if (selected.size() != 1)
        return;
    const int row = m_lbShown->row(selected.front());
    const int target = row + delta;
    if (target < 0 || target >= m_lbShown->count())
        return;
    m_bFilling = true;
    QListWidgetItem* item = m_lbShown->takeItem(row);
    // The target row is counted after the removal, which makes a step down work as well: with A,
    // B, C, taking A leaves B, C, and inserting at row 1 gives B, A, C.
    m_lbShown->insertItem(target, item);
    m_lbShown->clearSelection();
    item->setSelected(true);
    // NoUpdate moves the current item, and with it the keyboard position, without touching the
    // selection just made.
    m_lbShown->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    m_bFilling = false;
    UpdateButtons();
}

void CSelectColumsDlg::OnMoveUp()
{
    MoveShownItem(-1);
}

void CSelectColumsDlg::OnMoveDown()
{
    MoveShownItem(+1);
}

void CSelectColumsDlg::OnReset()
{
    m_arrShownIds = m_arrDefaultIds;
    FillLists();
    UpdateButtons();
}

void CSelectColumsDlg::OnSelChangeAvailable()
{
    if (m_bFilling)
        return;
    // Clearing the other list emits its own selection signal. Without the flag its handler would
    // answer by clearing the selection the user has just made here.
    m_bFilling = true;
    m_lbShown->clearSelection();
    m_bFilling = false;
    UpdateButtons();
}

void CSelectColumsDlg::OnSelChangeShown()
{
    if (m_bFilling)
        return;
    m_bFilling = true;
    m_lbAvailable->clearSelection();
    m_bFilling = false;
    UpdateButtons();
}

void CSelectColumsDlg::UpdateButtons()
{
    const int shownSelected = static_cast<int>(m_lbShown->selectedItems().size());
    const int shownCount = m_lbShown->count();
    // Remove is off when every shown item is selected, so this button cannot empty the list: with
    // three columns, two may be removed together but not all three.
    m_btnRemove->setEnabled(shownSelected > 0 && shownSelected < shownCount);
    // The value -1 stands for no single selection and fails both tests below. With three columns,
    // row 0 can only go down, row 2 only up, and row 1 either way.
    int single = -1;
    if (shownSelected == 1)
        single = m_lbShown->row(m_lbShown->selectedItems().front());
    m_btnMoveUp->setEnabled(single > 0);
    m_btnMoveDown->setEnabled(single >= 0 && single < shownCount - 1);
    m_btnAdd->setEnabled(!m_lbAvailable->selectedItems().isEmpty());
    // Without defaults Reset would leave nothing shown, so it stays off.
    m_btnReset->setEnabled(!m_arrDefaultIds.empty());
}

void CSelectColumsDlg::OnOK()
{
    // The order is read before accept closes the dialog, so the caller finds it in m_arrShownIds
    // once the dialog has ended.
    m_arrShownIds = ListIds(*m_lbShown);
    QDialog::accept();
}
