/*
 * Shows a text and, below it, an optional link. Both constructors only store the four strings and
 * call Build for the controls; OnInitDialog puts the strings into them, so the public members can
 * still be changed until then.
 */
#include "app/dialogs/HotlinkInfoDlg.h"
#include "resources/StringIds.h"

#include "app/QtText.h"
#include "foundation/StringTable.h"
#include "foundation/controls/HotLink.h"

#include <QLabel>
#include <QVBoxLayout>

CHotlinkInfoDlg::CHotlinkInfoDlg(UINT titleId, UINT textId, UINT urlId, UINT linkTextId, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_CAPTION_INFO)), parent), m_strTitle(LoadStr(titleId)), m_strText(textId ? LoadStr(textId) : ""),
      m_strUrl(urlId ? LoadStr(urlId) : ""), m_strLinkText(linkTextId ? LoadStr(linkTextId) : "")
{
    Build();
}

CHotlinkInfoDlg::CHotlinkInfoDlg(const std::string& title, const std::string& text, const std::string& url,
                                 const std::string& linkText, QWidget* parent)
    : CZantDialog(ToQt(LoadStr(IDS_CAPTION_INFO)), parent), m_strTitle(title), m_strText(text), m_strUrl(url), m_strLinkText(linkText)
{
    Build();
}

void CHotlinkInfoDlg::Build()
{
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    m_link = new CHotLink(this);
    layout->addWidget(m_pText);
    layout->addWidget(m_link);
    AddButtons(layout, false);
}

void CHotlinkInfoDlg::OnInitDialog()
{
    if (!m_strUrl.empty())
        m_link->m_strURL = m_strUrl;
    if (!m_strLinkText.empty())
        m_link->setText(ToQt(m_strLinkText));
    setWindowTitle(ToQt(m_strTitle));
    m_pText->setText(ToQt(m_strText));
    // The link appears only when it has both an address and a text; with either one empty only the
    // information text remains.
    m_link->setVisible(!m_strUrl.empty() && !m_strLinkText.empty());
}
