#pragma once
// Keeps a second copy of the program from running for the same user and settings file. The
// first copy listens on a local socket named after the instance mutex; a later copy finds it
// there, asks it to come to the front (or to run a test) and ends. The socket is reachable by
// its owner only and lives in a folder only the user can enter; both ends check that the
// other is a process of the same user before trusting it. A name left behind by a copy that
// crashed is removed when nobody answers.
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kMutexName = "VIDOZ9iMutex";
    static constexpr const char* kActivateMessage = "activate";
    static constexpr const char* kRunTestMessage = "runtest";

    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket name of this user and settings file: the mutex name, the user id and a hash
    // of the settings file in use, in the user's runtime folder when there is one, else in
    // the settings folder (when it is the user's alone), else in /tmp/zant32-<uid> (made 0700
    // and its owner checked). Empty when no such folder can be had.
    static QString ServerName();
    // The folder of the socket without a runtime folder: settingsFolder when it is a folder of
    // this user's alone and the name fits a socket address, else "<tmpBase>/zant32-<uid>",
    // made 0700 when missing; empty when that is not a folder of this user (a link, another
    // owner). nameLength: the length of the socket's own name.
    static std::string PrivateFolder(const std::string& settingsFolder, const std::string& tmpBase,
                                     std::size_t nameLength);
    // True when the process at the other end of the connected local socket is this user's.
    static bool IsPeerThisUser(const QLocalSocket& socket);

    // TRUE when this copy is the first and now listens; FALSE when another copy answers (or
    // the name cannot be taken), after which the caller sends it a message and ends.
    bool Claim();
    bool IsClaimed() const { return m_pServer != nullptr; }

    // Sends one message line to the copy that holds the name; TRUE when it was delivered.
    static bool SendToRunning(const char* message, int timeoutMs = 1000);

    // Gives up the name (also done by the destructor).
    void Release();

signals:
    void activateRequested();
    void runTestRequested();

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> m_pServer;
};
