#pragma once
// Base of the settings sheet's pages: the sheet fills the members before it opens, a page
// shows them when it is first shown (OnInitDialog) and takes its controls back into them on
// OK (OnOK), only when it was shown; a page never shown keeps what the sheet gave it.
#include <QWidget>

class CConfigPage : public QWidget
{
    Q_OBJECT
public:
    explicit CConfigPage(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void OnInitDialog() = 0;
    virtual void OnOK() = 0;

    // Runs OnInitDialog the first time only.
    void ShowFirstTime()
    {
        if (m_bShown)
            return;
        m_bShown = true;
        OnInitDialog();
    }
    bool WasShown() const { return m_bShown; }

private:
    bool m_bShown = false;
};
