#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdlib>
#include <unistd.h>

namespace
{

// A message is one short line; anything longer is not ours and closes the connection.
constexpr qint64 kMaxMessage = 64;

QString SettingsFileInUse()
{
    if (const char* p = std::getenv("ZANT_REGISTRY_FILE"); p && *p)
        return QFileInfo(QString::fromLocal8Bit(p)).absoluteFilePath();
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return QString::fromLocal8Bit(x) + "/Orvin/Zant32.reg";
    return QDir::homePath() + "/.config/Orvin/Zant32.reg";
}

} // namespace

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent) {}

CSingleInstance::~CSingleInstance()
{
    Release();
}

QString CSingleInstance::ServerName()
{
    const QByteArray hash =
        QCryptographicHash::hash(SettingsFileInUse().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name = QString("%1-%2-%3").arg(kMutexName).arg(::getuid()).arg(QString::fromLatin1(hash));
    // The runtime folder belongs to the user alone; elsewhere Qt puts the name in the
    // temporary folder.
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && QFileInfo(QString::fromLocal8Bit(run)).isDir())
        return QString::fromLocal8Bit(run) + "/" + name;
    return name;
}

bool CSingleInstance::Claim()
{
    if (m_pServer)
        return true;
    const QString name = ServerName();
    // A copy that answers holds the name. Listening alone would not tell: with user-only
    // access the server is made aside and moved over the name, replacing whatever is there.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200))
            return false;
    }
    // Nobody answers: what is left under the name belongs to a copy that ended.
    QLocalServer::removeServer(name);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_pServer = std::move(server);
    return true;
}

bool CSingleInstance::SendToRunning(const char* message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray line = QByteArray(message) + '\n';
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void CSingleInstance::Release()
{
    if (m_pServer)
    {
        m_pServer->close();
        m_pServer.reset();
    }
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection())
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket* socket)
{
    while (socket->canReadLine())
    {
        const QByteArray line = socket->readLine(kMaxMessage + 2).trimmed();
        if (line == kActivateMessage)
            emit activateRequested();
        else if (line == kRunTestMessage)
            emit runTestRequested();
    }
    if (socket->bytesAvailable() > kMaxMessage)
        socket->abort();
}
