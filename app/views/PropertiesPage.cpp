/*
 * Creates its labels once and copies m_strLine into them in DoDataExchange; text assigned later
 * stays unseen until that runs again.
 */
#include "app/views/PropertiesPage.h"

#include "app/QtText.h"

#include <QLabel>
#include <QVBoxLayout>

CPropertiesPage::CPropertiesPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < kLines; ++i)
    {
        auto* label = new QLabel(this);
        label->setObjectName(QString::number(kFirstLineId + i));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Keeps an empty line as high as a filled one, so the lines below it do not move up.
        label->setMinimumHeight(label->fontMetrics().height());
        // Later labels are hidden but still receive text.
        label->setVisible(i < 10);
        m_Labels[static_cast<std::size_t>(i)] = label;
        layout->addWidget(label);
    }
    layout->addStretch();
}

void CPropertiesPage::DoDataExchange()
{
    for (int i = 0; i < kLines; ++i)
    {
        // A tab in a line sets its value apart, as in the system's property pages.
        QString text = ToQt(m_strLine[static_cast<std::size_t>(i)]);
        text.replace('\t', QStringLiteral("    "));
        m_Labels[static_cast<std::size_t>(i)]->setText(text);
    }
}
