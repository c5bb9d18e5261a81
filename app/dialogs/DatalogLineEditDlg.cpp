/*
 * Edits single fields of a copied datalog line, one field at a time. Selecting a row in the list
 * first runs StoreField for the field being left and then ShowField for the new one; OnOK stores
 * the last one. m_nShown, m_Desc, m_strShownText and m_nShownChoice describe the field on display,
 * and StoreField compares the controls with them to write only what the user changed. The caller
 * sets m_Fields before OnInitDialog and reads the result from m_Line.
 */
#include "app/dialogs/DatalogLineEditDlg.h"

#include "app/QtText.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace
{

constexpr int kResultField = 16;

} // namespace

// m_Line is a copy, so the caller's line stays as it was until the caller takes m_Line over.
CDatalogLineEditDlg::CDatalogLineEditDlg(const CDatalogLine& line, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_EDIT_DATALOG_LINE)), parent), m_Line(line)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    m_pFieldList = new QListWidget(this);
    m_pFieldList->setObjectName(QString::number(IDC_FIELDLIST));
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_DATALOG_FIELD)), this), 0, 0);
    grid->addWidget(m_pFieldList, 1, 0, 4, 1);
    m_pOldValue = new QLineEdit(this);
    m_pOldValue->setObjectName(QString::number(IDC_OLDVALUE));
    m_pOldValue->setReadOnly(true);
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_OLD_VALUE)), this), 0, 1);
    grid->addWidget(m_pOldValue, 1, 1);
    m_pNewValue = new QLineEdit(this);
    m_pNewValue->setObjectName(QString::number(IDC_NEWVALUE));
    grid->addWidget(new QLabel(ToQt(LoadStr(IDS_NEW_VALUE)), this), 2, 1);
    grid->addWidget(m_pNewValue, 3, 1);
    m_pChoices = new QListWidget(this);
    m_pChoices->setObjectName(QString::number(IDC_CHOICES));
    grid->addWidget(m_pChoices, 4, 1);
    m_pReadOnly = new QLabel(ToQt(LoadStr(IDS_READ_ONLY_FIELD)), this);
    m_pReadOnly->setObjectName(QString::number(IDC_READONLY));
    grid->addWidget(m_pReadOnly, 5, 1);
    layout->addLayout(grid);
    AddButtons(layout);
    connect(m_pFieldList, &QListWidget::currentRowChanged, this, &CDatalogLineEditDlg::OnSelChangeField);
}

CDatalogLineEditDlg::~CDatalogLineEditDlg() = default;

std::vector<Heading> CDatalogLineEditDlg::BuildFieldList(const std::vector<UINT>& shownColumnIds,
                                                         const ColumnCaptions& captions)
{
    std::vector<Heading> fields;
    fields.push_back({kResultField, CDatalogColumns::GetColumnName(kResultField, FALSE, captions)});
    for (UINT id : shownColumnIds)
    {
        // A column that maps to field 0 has no datalog field behind it and is left out of the
        // list.
        const int field = CDatalogColumns::MapColumnId(static_cast<int>(id), TRUE);
        if (field != 0)
            fields.push_back(
                {static_cast<UINT>(field), CDatalogColumns::GetColumnName(static_cast<int>(id), TRUE, captions)});
    }
    return fields;
}

QWidget* CDatalogLineEditDlg::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CDatalogLineEditDlg::OnInitDialog()
{
    // Clearing, filling and selecting would emit currentRowChanged and run OnSelChangeField
    // half-way through. The block lasts to the end of the method, which is why ShowField(0) is
    // called directly.
    const QSignalBlocker block(m_pFieldList);
    m_pFieldList->clear();
    for (const Heading& h : m_Fields)
        m_pFieldList->addItem(ToQt(h.m_strName));
    // -1 means that no field is on display; StoreField then does nothing, also when m_Fields is
    // empty.
    m_nShown = -1;
    if (!m_Fields.empty())
    {
        m_pFieldList->setCurrentRow(0);
        ShowField(0);
    }
}

// index must be valid for m_Fields, as it is not checked here. Any edit of the previous field must
// already be stored, because the descriptor, the remembered text and the controls are all
// replaced.
void CDatalogLineEditDlg::ShowField(int index)
{
    m_nShown = index;
    const int field = static_cast<int>(m_Fields[static_cast<std::size_t>(index)].m_nId);
    CDatalogLine::GetFieldDescriptor(field, &m_Desc);
    const QString text = ToQt(m_Line.GetField(field));
    m_strShownText = text;
    m_nShownChoice = -1;
    m_pChoices->clear();
    m_pReadOnly->setVisible(m_Desc.m_bReadOnly != FALSE);
    const bool bChoice = m_Desc.m_nKind == DatalogFieldDescriptor::kindChoice;
    m_pChoices->setVisible(bChoice);
    m_pNewValue->setVisible(!bChoice);
    if (bChoice)
    {
        const QSignalBlocker block(m_pChoices);
        for (const std::string& choice : m_Desc.m_arrChoices)
            m_pChoices->addItem(ToQt(choice));
        const int value = m_Line.GetFieldInt(field);
        // Choices and their values are matched by position: the index found in m_arrChoiceValues
        // is used as the row in the list. Without a match m_nShownChoice stays -1 and no row is
        // selected.
        for (std::size_t i = 0; i < m_Desc.m_arrChoiceValues.size(); ++i)
        {
            if (m_Desc.m_arrChoiceValues[i] == value)
                m_nShownChoice = static_cast<int>(i);
        }
        // A value that has no choice (an Intermediate result) shows as it was logged.
        m_pChoices->setCurrentRow(m_nShownChoice);
        m_pOldValue->setText(m_nShownChoice >= 0 ? m_pChoices->item(m_nShownChoice)->text() : text);
    }
    else
    {
        m_pOldValue->setText(text);
        m_pNewValue->setText(text);
        m_pNewValue->setReadOnly(m_Desc.m_bReadOnly != FALSE);
        m_pNewValue->setFocus();
    }
}

// Writes the shown field back to m_Line if it is editable and was changed, in the form its kind
// asks for. Read-only fields are left here before any control is read.
void CDatalogLineEditDlg::StoreField()
{
    if (m_nShown < 0 || m_Desc.m_bReadOnly)
        return;
    const int field = static_cast<int>(m_Fields[static_cast<std::size_t>(m_nShown)].m_nId);
    if (m_Desc.m_nKind == DatalogFieldDescriptor::kindChoice)
    {
        // The value of the choice picked; nothing picked anew keeps the field as logged.
        const int row = m_pChoices->currentRow();
        if (row >= 0 && row != m_nShownChoice && static_cast<std::size_t>(row) < m_Desc.m_arrChoiceValues.size())
            m_Line.SetFieldInt(field, m_Desc.m_arrChoiceValues[static_cast<std::size_t>(row)]);
        return;
    }
    const QString text = m_pNewValue->text();
    // Comparing with the text as shown keeps an untouched number from being reformatted: a logged
    // "1.5" would otherwise come back as "1.500" through "%2.3f".
    if (text == m_strShownText)
        return;
    const std::string value = FromQt(text);
    switch (m_Desc.m_nKind)
    {
    case DatalogFieldDescriptor::kindNumber:
        m_Line.SetFieldDouble(field, zant::AtoF(value), "%2.3f");
        break;
    case DatalogFieldDescriptor::kindInteger:
        m_Line.SetFieldInt(field, zant::AtoI(value));
        break;
    default:
        m_Line.SetField(field, value.c_str());
        break;
    }
}

void CDatalogLineEditDlg::OnSelChangeField(int index)
{
    // Must come first, as ShowField overwrites the state StoreField works from. An index of -1, no
    // row selected, stores the edit and leaves the display alone.
    StoreField();
    if (index >= 0 && static_cast<std::size_t>(index) < m_Fields.size())
        ShowField(index);
}

void CDatalogLineEditDlg::OnOK()
{
    // The field on display has seen no change of row since it was edited, so it is still to be
    // stored.
    StoreField();
    QDialog::accept();
}
