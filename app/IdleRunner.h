#pragma once
// Runs the pending action when the event queue is empty: a zero-interval timer that is active
// only while an action waits, so the program never spins when there is nothing to do. While
// an action runs, or while a dialog or message box of the program is open (they run event
// loops of their own, in which timers keep firing), nothing starts; the runner looks again a
// little later.
#include <QObject>
#include <QTimer>

#include <functional>

class CIdleRunner : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBlockedRetryMs = 50;

    explicit CIdleRunner(QObject* parent = nullptr);

    // run carries out the pending action once and returns TRUE when an action is still (or
    // again) pending afterwards.
    void SetAction(std::function<bool()> run) { m_run = std::move(run); }
    // TRUE while nothing may start (besides an action in progress, which the runner knows).
    void SetBlockedCheck(std::function<bool()> blocked) { m_blocked = std::move(blocked); }

    // An action was set: make sure the runner comes round.
    void Kick();

    bool IsScheduled() const { return m_timer.isActive(); }
    bool IsRunning() const { return m_bRunning; }

    // TRUE while a dialog or message box of the program is open.
    static bool IsModalOpen();

private:
    void OnTimer();

    QTimer m_timer;
    std::function<bool()> m_run;
    std::function<bool()> m_blocked;
    bool m_bRunning = false;
};
