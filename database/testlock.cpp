#include "database/testlock.h"

#include "database/fileaccess.h"

#include <QDir>
#include <QSysInfo>

namespace velmora {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Why the test at testPath cannot be had: file, the lock file beside it,
// belongs to a program that is still running, here or on another computer.
QString heldElsewhereMessage(const QString &testPath, const QLockFile &file)
{
    qint64 pid = 0;
    QString host;
    QString program;
    const bool known = file.getLockInfo(&pid, &host, &program);
    QString computer = QStringLiteral("the computer that made it");
    QString holder = QStringLiteral("another program");
    if (known) {
        computer = host.isEmpty() || host == QSysInfo::machineHostName() ? QStringLiteral("this computer")
                                                                         : QStringLiteral("the computer %1").arg(host);
        holder = QStringLiteral("%1 (process %2) on %3")
                     .arg(program.isEmpty() ? QStringLiteral("a program") : program)
                     .arg(pid)
                     .arg(computer);
    }
    return QStringLiteral("The test %1 is open elsewhere: %2 is using it. Until it is closed there, the test can be "
                          "printed and scored but not changed. If no copy of Velmora runs on %3, the lock file %4 "
                          "was left behind and may be deleted.")
        .arg(nativePath(testPath), holder, computer, nativePath(testLockPath(testPath)));
}

QString readOnlyFileReason(const QString &path)
{
    return QStringLiteral("The file %1 is read-only. It can be opened for printing and scoring, but not changed.")
        .arg(nativePath(path));
}

QString unlockableReason(const QString &path)
{
    return QStringLiteral("The test %1 can be opened for printing and scoring only: the lock file %2, which keeps "
                          "others from changing the test at the same time, cannot be made in its folder.")
        .arg(nativePath(path), nativePath(testLockPath(path)));
}

} // namespace

TestLock::TestLock(const QString &testPath)
    : m_testPath(testPath)
    , m_file(testLockPath(testPath))
{
    // A program may keep a test open for days; only a lock whose process has
    // ended counts as left over.
    m_file.setStaleLockTime(0);
}

TestLock::~TestLock()
{
    if (m_file.isLocked())
        m_file.unlock();
}

TestLock::Outcome TestLock::tryLock(QString *message)
{
    if (m_file.tryLock(0))
        return Outcome::Locked;
    if (m_file.error() == QLockFile::LockFailedError) {
        if (message)
            *message = heldElsewhereMessage(m_testPath, m_file);
        return Outcome::HeldElsewhere;
    }
    if (message)
        *message = unlockableReason(m_testPath);
    return Outcome::Unavailable;
}

QString testLockPath(const QString &testPath)
{
    return testPath + QStringLiteral(".lock");
}

void lockTest(AppState &state, const QString &path)
{
    auto lock = std::make_shared<TestLock>(path);
    QString message;
    if (lock->tryLock(&message) == TestLock::Outcome::Locked) {
        state.lock = std::move(lock);
        state.readOnlyReason = state.fileAccess().isReadOnly(path) ? readOnlyFileReason(path) : QString();
        return;
    }
    // Held elsewhere, or no lock file can be made: reading is safe, writing is not.
    state.lock.reset();
    state.readOnlyReason = message;
}

Status lockTestForChange(AppState &state, const QString &path)
{
    if (state.fileAccess().isReadOnly(path))
        return Status::error(readOnlyFileReason(path));
    auto lock = std::make_shared<TestLock>(path);
    QString message;
    if (lock->tryLock(&message) != TestLock::Outcome::Locked)
        return Status::error(message);
    state.lock = std::move(lock);
    state.readOnlyReason.clear();
    return Status::ok();
}

void unlockTest(AppState &state)
{
    state.lock.reset();
    state.readOnlyReason.clear();
}

} // namespace velmora
