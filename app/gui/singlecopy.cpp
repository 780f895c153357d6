#include "app/gui/singlecopy.h"

#include "app/gui/foreground.h"
#include "widgets/dialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>
#include <QWidget>

namespace velmora {

namespace {

// The conversation: the server greets a new connection with "pid <its
// process id>"; the later copy lets that process take the foreground and
// sends "activate", or "open <path>" with the absolute path of a test file
// (UTF-8, percent-encoded, so that any name fits on one line); the server
// brings its window up and answers "ok", then opens the file.
constexpr char kGreeting[] = "pid ";
constexpr char kActivate[] = "activate\n";
constexpr char kOpen[] = "open ";
constexpr char kDone[] = "ok\n";

const QString kTitle = QStringLiteral("Velmora");
const QString kUnwantedTitle = QStringLiteral("unwanted instance");

QString &storedTitle()
{
    static QString title = kTitle;
    return title;
}

// What a later copy asks for: to come to the front, or also to open a file.
// False for a line that is neither.
bool parseRequest(const QByteArray &line, QString &path)
{
    path.clear();
    if (line == kActivate)
        return true;
    if (!line.startsWith(kOpen) || !line.endsWith('\n'))
        return false;
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(int(qstrlen(kOpen))).trimmed()));
    // A relative path would be taken against the wrong working folder.
    if (!QDir::isAbsolutePath(path))
        path.clear();
    return true;
}

bool readLine(QLocalSocket &socket, QByteArray &line, int timeoutMs)
{
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    line = socket.readLine().trimmed();
    return true;
}

} // namespace

QString applicationTitle()
{
    return storedTitle();
}

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

SingleCopyGuard::SingleCopyGuard(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name.isEmpty() ? defaultName() : name)
{
}

SingleCopyGuard::~SingleCopyGuard() = default;

QString SingleCopyGuard::defaultName()
{
    QString overridden = qEnvironmentVariable("VELMORA_INSTANCE_NAME");
    if (!overridden.isEmpty())
        return overridden;
    // The home folder tells users apart on every platform.
    const QByteArray user = QDir::homePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(user, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velmora-") + QString::fromLatin1(hash);
}

bool SingleCopyGuard::otherCopyRunning()
{
    if (m_lock && m_lock->isLocked())
        return false;
    m_lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_name + QStringLiteral(".lock")));
    // The lock lasts as long as the program; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    return !m_lock->tryLock(0);
}

bool SingleCopyGuard::listen()
{
    if (!m_lock || !m_lock->isLocked())
        return false;
    if (m_server == nullptr) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleCopyGuard::answerConnection);
    }
    if (m_server->isListening())
        return true;
    // Holding the lock, a server of this name can only be left over from a
    // copy that crashed.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void SingleCopyGuard::answerConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                QString path;
                if (!parseRequest(socket->readLine(), path))
                    continue;
                // A copy that renamed itself is no longer the one a later copy looks for.
                if (applicationTitle() != kTitle)
                    continue;
                emit activationRequested();
                socket->write(kDone);
                socket->flush();
                if (!path.isEmpty())
                    emit openRequested(path);
            }
        });
        socket->write(kGreeting + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        socket->flush();
    }
}

bool SingleCopyGuard::activateOther(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray line;
    if (!readLine(socket, line, timeoutMs) || !line.startsWith(QByteArray(kGreeting).trimmed()))
        return false;
    bool ok = false;
    const qint64 pid = line.mid(int(qstrlen(kGreeting))).trimmed().toLongLong(&ok);
    if (ok)
        allowForegroundFor(pid);
    if (m_fileToHandOver.isEmpty())
        socket.write(kActivate);
    else
        socket.write(kOpen + QUrl::toPercentEncoding(m_fileToHandOver) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    return readLine(socket, line, timeoutMs) && line + '\n' == kDone;
}

bool ActivatePrevInstance(SingleCopyGuard &guard)
{
    // Renamed first, this copy can no longer be taken for the running one.
    setApplicationTitle(kUnwantedTitle);
    if (guard.activateOther())
        return true;
    Dialogs::message(nullptr, QStringLiteral("No previous instance."), Dialogs::Buttons::Ok, Dialogs::Icon::None,
                     applicationTitle());
    return false;
}

void bringToFront(QWidget *window)
{
    if (window == nullptr)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace velmora
