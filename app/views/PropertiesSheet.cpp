/*
 * Puts a single properties page into a titled dialog: the caller sets the strings through Page(),
 * and OnInitDialog carries them into the labels.
 */
#include "app/views/PropertiesSheet.h"

#include "app/QtText.h"
#include "app/views/PropertiesPage.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "resources/StringIds.h"

#include <QTabWidget>
#include <QVBoxLayout>

CPropertiesSheet::CPropertiesSheet(const QString& name, QWidget* parent)
    : CZantDialog(ToQt(zant::Format(LoadStr(IDS_PANE_PROPERTIES_TITLE).c_str(), FromQt(name).c_str())), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pPage = new CPropertiesPage(m_pTabs);
    m_pTabs->addTab(m_pPage, ToQt(LoadStr(IDS_PANE_PROPERTIES_PAGE)));
    layout->addWidget(m_pTabs);
    AddButtons(layout);
    resize(420, 320);
}

void CPropertiesSheet::OnInitDialog()
{
    // Strings changed after this point need another exchange before they show.
    m_pPage->DoDataExchange();
}
