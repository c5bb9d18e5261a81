#pragma once
// What the command tests share: the program started with no splash, window or single-instance
// check, and its commands read as the menus show them.
#include "AppTestSupport.h"

#include "app/MainFrame.h"
#include "app/Zant32App.h"
#include "app/document/Zant32Doc.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zant::test
{

class CCommandsTest : public CAppTest
{
protected:
    // Starts the program; its idle update stops, so the rules run only where a test opens a menu.
    bool StartProgram()
    {
        m_app.m_bShowSplash = false;
        m_app.m_bShowWindow = false;
        m_app.m_bSingleInstance = false;
        if (!m_app.InitInstance({"Zant32"}))
            return false;
        m_frame = m_app.GetMainFrame();
        m_doc = m_app.GetDocument();
        m_frame->m_timerIdleUpdate.stop();
        return true;
    }
    QAction& Cmd(UINT id) { return *m_frame->GetCommand(id); }
    // Opens every menu, as a user would, and reads the command's state.
    QAction& Shown(UINT id)
    {
        for (QAction* top : m_frame->menuBar()->actions())
            if (QMenu* menu = top->menu())
                emit menu->aboutToShow();
        return Cmd(id);
    }

    CZant32App m_app;
    CMainFrame* m_frame = nullptr;
    CZant32Doc* m_doc = nullptr;
};

} // namespace zant::test
