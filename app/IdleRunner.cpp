/*
 * Runs the stored action from a single-shot timer, one run per timeout, and restarts the timer
 * only while work is left or blocked.
 */
#include "app/IdleRunner.h"

#include <QApplication>
#include <QWidget>

CIdleRunner::CIdleRunner(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CIdleRunner::OnTimer);
}

void CIdleRunner::Kick()
{
    if (!m_timer.isActive())
        m_timer.start(0);
}

bool CIdleRunner::IsModalOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

void CIdleRunner::OnTimer()
{
    if (m_bRunning || (m_blocked && m_blocked()))
    {
        // Come back when the action or the dialog is over, without spinning meanwhile.
        m_timer.start(kBlockedRetryMs);
        return;
    }
    if (!m_run)
        return;
    // The action may run an event loop in which the timer fires again; the flag stops a nested
    // run.
    m_bRunning = true;
    const bool bPending = m_run();
    m_bRunning = false;
    if (bPending)
        m_timer.start(0);
}
