/*
 * Fills a tree list from g_SIStructureTable and turns the row the user picks into the dialog's
 * result. OnInitDialog checks the filter radio that fits the opening structure, then calls
 * FillList for the rows and ShowStructure for the picture and name. A click on a radio fills the
 * list again, while a new current row leads to ShowStructure, which writes m_nStructure. The list
 * pictures are made on the first fill and kept in m_icons, indexed by table row.
 */
#include "app/editor/StructureSelectorDlg.h"

#include "app/QtText.h"
#include "app/images/SIStructureImages.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "model/OrvinSIStructures.h"
#include "resources/StringIds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CStructureSelectorDlg::CStructureSelectorDlg(const CSIStructureImages& images, int nStructure, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_TE_SELECTOR_CAPTION)), parent), m_nStructure(nStructure), m_images(images)
{
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    auto radio = [&](int id, UINT text)
    {
        auto* r = new QRadioButton(ToQt(LoadStr(text)), this);
        r->setObjectName(QString::number(id));
        group->addButton(r);
        filters->addWidget(r);
        // setChecked raises no clicked signal, so OnInitDialog has to call FillList itself after
        // it picks a radio.
        connect(r, &QRadioButton::clicked, this, &CStructureSelectorDlg::FillList);
        return r;
    };
    m_pAll = radio(1320, IDS_TE_FILTER_ALL);
    m_pSingleEnded = radio(1468, IDS_TE_FILTER_SINGLE);
    m_pDifferential = radio(1469, IDS_TE_FILTER_DIFF);
    filters->addStretch(1);
    layout->addLayout(filters);

    auto* body = new QHBoxLayout;
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName("1148");
    m_pList->setRootIsDecorated(false);
    m_pList->setIconSize(QSize(48, 48));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumSize(420, 320);
    body->addWidget(m_pList, 1);
    auto* side = new QVBoxLayout;
    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName("1295");
    m_pPicture->setFixedSize(48, 48);
    m_pName = new QLabel(this);
    m_pName->setObjectName("1637");
    m_pName->setWordWrap(true);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName("1634");
    side->addWidget(m_pPicture);
    side->addWidget(m_pName);
    side->addStretch(1);
    side->addWidget(m_pCount);
    body->addLayout(side);
    layout->addLayout(body);
    AddButtons(layout);

    connect(m_pList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*)
            {
                // A list that loses its current row reports a null item; the structure chosen
                // before then stays.
                if (current != nullptr)
                    ShowStructure(current->data(0, Qt::UserRole).toInt());
            });
}

// Opens on the filter that contains the given structure. A number the catalogue lacks selects the
// unfiltered list, and ShowStructure then leaves picture and name empty.
void CStructureSelectorDlg::OnInitDialog()
{
    SIStructureInfo row{};
    if (!COrvinSIStructures::LookupStructure(m_nStructure, row))
        m_pAll->setChecked(true);
    else if (row.bDifferential)
        m_pDifferential->setChecked(true);
    else
        m_pSingleEnded->setChecked(true);
    FillList();
    ShowStructure(m_nStructure);
}

int CStructureSelectorDlg::GetFilter() const
{
    if (m_pSingleEnded->isChecked())
        return FilterSingleEnded;
    if (m_pDifferential->isChecked())
        return FilterDifferential;
    return FilterAll;
}

void CStructureSelectorDlg::FillList()
{
    if (m_icons.empty())
        for (int i = 0; i < m_images.m_ImageList.GetImageCount(); ++i)
            m_icons.emplace_back(QPixmap::fromImage(m_images.m_ImageList.GetImage(i)));

    m_pList->setUpdatesEnabled(false);
    // Removing rows changes the current item. With the list's signals held back until the method
    // ends, a refill cannot reach ShowStructure and alter m_nStructure.
    const QSignalBlocker block(m_pList);
    m_pList->clear();
    m_pList->setFont(QApplication::font());
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({ToQt(LoadStr(IDS_STRUCTURE)), ToQt(LoadStr(IDS_TE_TYPE_COLUMN))});
    const int width = m_pList->viewport()->width();
    m_pList->header()->resizeSection(0, width * 65 / 100);
    m_pList->header()->resizeSection(1, width * 20 / 100);

    const int filter = GetFilter();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < g_nSIStructureCount; ++i)
    {
        const SIStructureInfo& row = g_SIStructureTable[i];
        // Row 0 passes each filter and gets no type text further down; the other rows must match
        // the checked kind.
        if (i != 0 && ((filter == FilterSingleEnded && row.bDifferential) ||
                       (filter == FilterDifferential && !row.bDifferential)))
            continue;
        auto* item = new QTreeWidgetItem;
        item->setText(0, ToQt(row.pszName));
        // Pictures go by table row i, not by position in the filtered list, so skipped rows do not
        // shift them. A row beyond the last picture gets none.
        if (i < static_cast<int>(m_icons.size()))
            item->setIcon(0, m_icons[static_cast<std::size_t>(i)]);
        // The catalogue number travels with the item, because the list position says nothing about
        // it once a filter skips rows.
        item->setData(0, Qt::UserRole, row.nNumber);
        if (i != 0)
            item->setText(1, ToQt(LoadStr(row.bDifferential ? IDS_DIFFERENTIAL : IDS_SINGLE_ENDED)));
        items.append(item);
    }
    m_pList->addTopLevelItems(items);
    m_pCount->setText(ToQt(zant::Format(LoadStr(IDS_TE_IMAGES_LOADED).c_str(), static_cast<int>(items.size()))));
    m_pList->setUpdatesEnabled(true);
}

void CStructureSelectorDlg::ShowStructure(int nNumber)
{
    SIStructureInfo row{};
    if (!COrvinSIStructures::LookupStructure(nNumber, row))
        return;
    const QColor face = palette().color(QPalette::Button);
    QImage picture;
    if (CSIStructureImages::LoadStructureBitmap(nNumber, picture,
                                                RGB(static_cast<unsigned>(face.red()),
                                                    static_cast<unsigned>(face.green()),
                                                    static_cast<unsigned>(face.blue()))))
        m_bmpPicture = picture;
    m_pPicture->setPixmap(QPixmap::fromImage(m_bmpPicture));
    m_pName->setText(ToQt(row.pszName));
    // Written on each selection, not on OK, so a caller may use it only after the dialog has ended
    // with IDOK.
    m_nStructure = nNumber;
}
