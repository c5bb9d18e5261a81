#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// The longest path a local socket address holds.
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// True when path is a folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// Makes every missing folder of path, each 0700.
void MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

} // namespace

std::string CSingleInstance::PrivateFolder(const std::string& settingsFolder, const std::string& tmpBase,
                                           std::size_t nameLength)
{
    if (!settingsFolder.empty() && settingsFolder.size() + 1 + nameLength <= kMaxSocketPath)
    {
        MakeFolders(settingsFolder);
        if (IsPrivateFolder(settingsFolder))
            return settingsFolder;
    }
    // A folder of the user's own: never a name another user could have made for us.
    const std::string folder = tmpBase + "/zant32-" + std::to_string(::getuid());
    if (folder.size() + 1 + nameLength > kMaxSocketPath)
        return {};
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

bool CSingleInstance::IsPeerThisUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::getuid();
}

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
    // The runtime folder belongs to the user alone. Without one, never the shared temporary
    // folder (where Qt would put a bare name, open to anyone to take first).
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && QFileInfo(QString::fromLocal8Bit(run)).isDir())
        return QString::fromLocal8Bit(run) + "/" + name;
    const QString settingsFolder = QFileInfo(SettingsFileInUse()).absolutePath();
    const std::string folder =
        PrivateFolder(QFile::encodeName(settingsFolder).toStdString(), "/tmp", static_cast<std::size_t>(name.size()));
    if (folder.empty())
        return {};
    return QFile::decodeName(QByteArray::fromStdString(folder)) + "/" + name;
}

bool CSingleInstance::Claim()
{
    if (m_pServer)
        return true;
    const QString name = ServerName();
    if (name.isEmpty())
    {
        // No folder of the user's own: the program runs without looking for another copy.
        std::fprintf(stderr, "No private folder for the single-instance socket; another copy is not looked for\n");
        return true;
    }
    // A copy of this user that answers holds the name. Listening alone would not tell: with
    // user-only access the server is made aside and moved over the name, replacing whatever
    // is there.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200) && IsPeerThisUser(probe))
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
    const QString name = ServerName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs) || !IsPeerThisUser(socket))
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
        if (!IsPeerThisUser(*socket))
        {
            // Only this user's programs may ask for anything.
            socket->abort();
            socket->deleteLater();
            continue;
        }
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
