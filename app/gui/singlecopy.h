#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace velmora {

// Learns whether another copy of the program runs for this user and talks to it.
//
// The first copy holds a lock file and answers on a local server of the same
// name; a later copy fails to take the lock and asks the server to bring the
// first copy's window to the front, handing over the test file it was started
// with, if any.
class SingleCopyGuard : public QObject
{
    Q_OBJECT

public:
    // name: base of the lock file and server name; defaultName() when empty.
    explicit SingleCopyGuard(const QString &name = QString(), QObject *parent = nullptr);
    ~SingleCopyGuard() override;

    // Per-user name. The environment variable VELMORA_INSTANCE_NAME replaces
    // it, so that tests do not meet a copy the user is running.
    static QString defaultName();
    const QString &name() const { return m_name; }

    // True when the platform reports another running copy: the lock is held
    // elsewhere. Otherwise this copy now holds the lock.
    bool otherCopyRunning();
    // Starts answering later copies; only the copy that holds the lock does.
    bool listen();
    // The test file this copy was started with, as an absolute path; the
    // running copy receives it with the request to come to the front.
    void setFileToHandOver(const QString &path) { m_fileToHandOver = path; }
    const QString &fileToHandOver() const { return m_fileToHandOver; }
    // Asks the running copy to come to the front (and to open the file to
    // hand over); true when it confirmed.
    bool activateOther(int timeoutMs = 3000);

signals:
    // A later copy asked this one to come to the front.
    void activationRequested();
    // A later copy handed over a test file to open; it comes after
    // activationRequested and after the later copy got its answer.
    void openRequested(const QString &path);

private:
    void answerConnection();

    QString m_name;
    QString m_fileToHandOver;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

// The application title the single-copy search looks for ("Velmora" until a
// copy renames itself).
QString applicationTitle();
void setApplicationTitle(const QString &title);

// The single-copy guard of start-up: renames this copy's application title to
// "unwanted instance", looks for the running copy and brings it to the front.
// Returns true when it was found (this copy must end at once); otherwise shows
// "No previous instance." and returns false.
bool ActivatePrevInstance(SingleCopyGuard &guard);

// Brings a top-level window to the front of the desktop.
void bringToFront(QWidget *window);

} // namespace velmora
