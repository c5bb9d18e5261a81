/*
 * Answers the tab widget's own currentChanged signal by showing or hiding page 0; a strip without
 * pages is tolerated.
 */
#include "app/views/DisplayTab.h"

CDisplayTab::CDisplayTab(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QString::number(kId));
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, &CDisplayTab::OnTabSelChange);
}

void CDisplayTab::OnTabSelChange(int index)
{
    if (QWidget* page = widget(0))
        page->setVisible(index == 0);
    update();
}
