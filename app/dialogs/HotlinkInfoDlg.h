#pragma once
// An information text with a link under it (the test editor's information buttons).
#include "app/dialogs/ZantDialog.h"
#include "foundation/Types.h"

#include <string>

class CHotLink;
class QLabel;

class CHotlinkInfoDlg : public CZantDialog
{
    Q_OBJECT
public:
    // From string-table ids (0 leaves a text empty; the title is always loaded).
    CHotlinkInfoDlg(UINT titleId, UINT textId, UINT urlId, UINT linkTextId, QWidget* parent = nullptr);
    CHotlinkInfoDlg(const std::string& title, const std::string& text, const std::string& url,
                    const std::string& linkText, QWidget* parent = nullptr);
    void OnInitDialog() override;

    std::string m_strTitle;
    std::string m_strText;
    std::string m_strUrl;
    std::string m_strLinkText;
    QLabel* m_pText = nullptr;  // 1631
    CHotLink* m_link = nullptr; // 1633

private:
    void Build();
};
