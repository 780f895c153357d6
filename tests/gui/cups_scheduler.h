#pragma once

// A CUPS scheduler of the test's own, run from a temporary folder: its own
// configuration, socket, spool, state and logs, and one queue without a
// driver that writes every job unchanged into a folder through the project's
// backend (scripts/cups-backend.sh, named by VELMORA_CUPS_BACKEND, which
// tests/CMakeLists.txt defines for the test that uses it). While it runs, this process prints to it:
// CUPS_SERVER names its socket and LPDEST its queue, and HOME and
// CUPS_SERVERROOT name an empty folder, so that no lpoptions or client.conf of
// the user or the system comes in between (a user's lpoptions whose default
// printer has the queue's name even hides the default from the CUPS library).
// The system's print service, its queues and its default printer are neither
// used nor changed, whether the system's scheduler runs or not.
//
// start() must come before this process first uses the print system: the
// CUPS library reads its environment once.

#include "base/status.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <utility>

namespace velmora::test {

class PrivateCupsScheduler
{
public:
    PrivateCupsScheduler() = default;
    PrivateCupsScheduler(const PrivateCupsScheduler &) = delete;
    PrivateCupsScheduler &operator=(const PrivateCupsScheduler &) = delete;
    ~PrivateCupsScheduler() { stop(); }

    // Starts the scheduler, adds queue as its default printer and points
    // this process at it.
    Status start(const QString &queue)
    {
        if (!m_dir.isValid())
            return Status::error(QStringLiteral("no temporary folder for the CUPS scheduler"));
        const QString cupsd = tool(QStringLiteral("cupsd"));
        m_lpadmin = tool(QStringLiteral("lpadmin"));
        m_lpstat = tool(QStringLiteral("lpstat"));
        const QString serverBin = systemServerBin();
        if (cupsd.isEmpty() || m_lpadmin.isEmpty() || m_lpstat.isEmpty() || serverBin.isEmpty())
            return Status::error(QStringLiteral("cupsd, lpadmin, lpstat or the CUPS programs folder is missing: "
                                                "install the packages of scripts/deps.sh test"));
        if (const Status made = makeServerRoot(serverBin); !made)
            return made;

        m_cupsd.setProgram(cupsd);
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("cupsd.conf"), QStringLiteral("-s"),
                              path("cups-files.conf")});
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.setStandardOutputFile(path("log/cupsd.out"));
        m_cupsd.start();
        if (!m_cupsd.waitForStarted())
            return Status::error(QStringLiteral("cupsd does not start: ") + m_cupsd.errorString());
        if (const Status up = waitUntilRunning(); !up)
            return up;

        // No driver: the job reaches the backend as the program sent it.
        const QString uri = QStringLiteral("velmora-file:") + jobsDir();
        const QStringList add = {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), uri};
        if (const Status added = lpadmin(add); !added)
            return added;
        m_queue = queue;
        if (const Status chosen = lpadmin({QStringLiteral("-d"), queue}); !chosen)
            return chosen;

        setForThisProcess("CUPS_SERVER", socket());
        setForThisProcess("CUPS_SERVERROOT", path("client"));
        setForThisProcess("HOME", path("client"));
        setForThisProcess("LPDEST", queue);
        return Status::ok();
    }

    // Removes the queue and stops the scheduler; this process's print
    // settings are as they were before start().
    void stop()
    {
        while (!m_savedEnvironment.isEmpty()) {
            const auto [name, value] = m_savedEnvironment.takeLast();
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
        if (m_cupsd.state() == QProcess::NotRunning)
            return;
        if (!m_queue.isEmpty())
            (void)lpadmin({QStringLiteral("-x"), m_queue});
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }

    // Where the queue writes its jobs, as job-<id>.pdf.
    QString jobsDir() const { return path("jobs"); }
    // The scheduler's own log, for messages of a failed test.
    QString errorLog() const
    {
        QFile log(path("log/error_log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString socket() const { return path("cups.sock"); }

    // A CUPS program, on the PATH or in the system folders a user's PATH may lack.
    static QString tool(const QString &name)
    {
        const QString onPath = QStandardPaths::findExecutable(name);
        if (!onPath.isEmpty())
            return onPath;
        return QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    }

    // The folder of the system's CUPS filters, backends and helper programs.
    static QString systemServerBin()
    {
        for (const char *candidate : {"/usr/lib/cups", "/usr/libexec/cups", "/usr/local/lib/cups"}) {
            const QDir dir(QString::fromLatin1(candidate));
            if (dir.exists(QStringLiteral("daemon")))
                return dir.path();
        }
        return {};
    }

    // The scheduler's folders and configuration. Its programs folder links
    // to the system's filters and helper programs; its backend folder holds
    // only the project's backend, readable by its owner alone so that a
    // scheduler running as root runs it as root, able to write the jobs
    // folder.
    Status makeServerRoot(const QString &systemBin)
    {
        const QDir root(m_dir.path());
        for (const char *sub : {"bin/backend", "spool", "cache", "state", "tmp", "log", "jobs", "client"}) {
            if (!root.mkpath(QString::fromLatin1(sub)))
                return Status::error(QStringLiteral("cannot make ") + path(sub));
        }
        const QDir system(systemBin);
        for (const QString &sub : system.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (sub != QStringLiteral("backend") &&
                !QFile::link(system.filePath(sub), root.filePath(QStringLiteral("bin/") + sub)))
                return Status::error(QStringLiteral("cannot link ") + system.filePath(sub));
        }
        const QString backend = path("bin/backend/velmora-file");
        if (!QFile::copy(QStringLiteral(VELMORA_CUPS_BACKEND), backend) ||
            !QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return Status::error(QStringLiteral("cannot copy the backend " VELMORA_CUPS_BACKEND));

        const QString files = QStringLiteral("ServerRoot %1\n"
                                             "ServerBin %1/bin\n"
                                             "RequestRoot %1/spool\n"
                                             "CacheDir %1/cache\n"
                                             "StateDir %1/state\n"
                                             "TempDir %1/tmp\n"
                                             "Printcap %1/printcap\n"
                                             "AccessLog %1/log/access_log\n"
                                             "ErrorLog %1/log/error_log\n"
                                             "PageLog %1/log/page_log\n")
                                  .arg(m_dir.path());
        // Anyone who can reach the socket in this private folder may do anything.
        const QString conf = QStringLiteral("Listen %1\n"
                                            "Browsing No\n"
                                            "DefaultShared No\n"
                                            "WebInterface No\n"
                                            "DefaultAuthType None\n"
                                            "LogLevel info\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n"
                                            "  JobPrivateAccess all\n  JobPrivateValues none\n"
                                            "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                                            "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                            "</Policy>\n")
                                 .arg(socket());
        if (!writeFile(path("cups-files.conf"), files) || !writeFile(path("cupsd.conf"), conf))
            return Status::error(QStringLiteral("cannot write the CUPS configuration in ") + m_dir.path());
        return Status::ok();
    }

    static bool writeFile(const QString &name, const QString &text)
    {
        const QByteArray bytes = text.toLocal8Bit();
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    struct Reply
    {
        int exitCode = -1;
        QString text; // standard output and error
    };

    // Runs a CUPS command-line program against this scheduler, in the C
    // locale so that its answers can be read.
    Reply run(const QString &program, QStringList arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        arguments.prepend(socket());
        arguments.prepend(QStringLiteral("-h"));
        process.start(program, arguments);
        Reply reply;
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit)
            reply.exitCode = process.exitCode();
        reply.text = QString::fromLocal8Bit(process.readAll()).trimmed();
        return reply;
    }

    Status lpadmin(const QStringList &arguments) const
    {
        const Reply reply = run(m_lpadmin, arguments);
        if (reply.exitCode != 0)
            return Status::error(
                QStringLiteral("lpadmin %1 failed: %2").arg(arguments.join(QLatin1Char(' ')), reply.text));
        return Status::ok();
    }

    Status waitUntilRunning()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (m_cupsd.state() == QProcess::NotRunning || m_cupsd.waitForFinished(0))
                return Status::error(QStringLiteral("cupsd ended at once:\n") + errorLog());
            if (run(m_lpstat, {QStringLiteral("-r")}).text == QStringLiteral("scheduler is running"))
                return Status::ok();
            QThread::msleep(100);
        }
        return Status::error(QStringLiteral("cupsd does not answer on ") + socket() + QStringLiteral(":\n") +
                             errorLog());
    }

    // Sets an environment variable of this process until stop().
    void setForThisProcess(const char *name, const QString &value)
    {
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        m_savedEnvironment.append({QByteArray(name), old});
        qputenv(name, value.toLocal8Bit());
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_lpadmin;
    QString m_lpstat;
    QString m_queue;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};

} // namespace velmora::test
