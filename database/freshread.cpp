#include "database/freshread.h"

#include "database/fileaccess.h"
#include "database/qdbformat.h"
#include "database/testfile.h"
#include "database/writejournal.h"

#include <QDataStream>
#include <QDir>
#include <QThread>

namespace velmora {

namespace {

// Tries, and the waits between them: about one and a half seconds in all,
// far longer than a change to a test takes.
constexpr int kAttempts = 8;
constexpr unsigned long kFirstWaitMs = 20;
constexpr unsigned long kLongestWaitMs = 400;

// Whether the file is still in the state stamp describes and no change is
// under way.
Status unchangedSince(const AppState &state, const QByteArray &stamp, bool &same)
{
    same = false;
    if (changeUnderWay(state, state.strTestPath))
        return Status::ok();
    QByteArray now;
    if (Status s = readTestStamp(state, state.strTestPath, now); !s)
        return s;
    same = now == stamp;
    return Status::ok();
}

} // namespace

QString testBeingChangedMessage(const QString &path)
{
    return QStringLiteral("The test %1 is being changed by another copy of Velmora at this moment. Try again in a "
                          "moment.")
        .arg(QDir::toNativeSeparators(path));
}

Status readTestStamp(const AppState &state, const QString &path, QByteArray &stamp)
{
    FileAccess &files = state.fileAccess();
    QString error;
    auto dev = files.open(path, QIODevice::ReadOnly, &error);
    if (!dev)
        return Status::error(error.isEmpty() ? fileErrorMessage(path, QStringLiteral("cannot open")) : error);
    const qint64 size = dev->size();
    const qint64 wanted = qMin(size, qdb::kNewFileSize);
    QByteArray head;
    if (Status s = qdb::readAt(*dev, 1, wanted, head, path); !s)
        return s;
    dev->close();
    QByteArray value;
    QDataStream out(&value, QIODevice::WriteOnly);
    out << size << files.lastWriteTime(path);
    stamp = value + head;
    return Status::ok();
}

bool changeUnderWay(const AppState &state, const QString &path)
{
    return state.fileAccess().exists(writeJournalPath(path));
}

bool waitBeforeRetry(int attempt)
{
    if (attempt >= kAttempts)
        return false;
    if (attempt > 0)
        QThread::msleep(qMin(kFirstWaitMs << (attempt - 1), kLongestWaitMs));
    return true;
}

Status refreshTest(AppState &state)
{
    if (!state.sharedReading || !state.hasStatus(STAT_LOADED))
        return Status::ok();
    if (!changeUnderWay(state, state.strTestPath)) {
        QByteArray now;
        if (Status s = readTestStamp(state, state.strTestPath, now); !s)
            return s;
        if (now == state.loadedStamp)
            return Status::ok();
    }
    const QString path = state.strTestPath;
    return loadTest(state, path);
}

namespace {

// Runs prepare, then read, as long as the file changed while read ran or a
// change got under way meanwhile, with a short wait before each new try; the
// result of the first read that saw the file unchanged. After a few tries
// fails with testBeingChangedMessage.
Status readUntilUnchanged(AppState &state, const std::function<Status()> &prepare,
                          const std::function<Status()> &read)
{
    for (int attempt = 0; waitBeforeRetry(attempt); ++attempt) {
        if (Status s = prepare(); !s)
            return s;
        const QByteArray before = state.loadedStamp;
        const Status result = read();
        bool same = false;
        if (Status s = unchangedSince(state, before, same); !s)
            return s;
        if (same)
            return result;
    }
    return Status::error(testBeingChangedMessage(state.strTestPath));
}

} // namespace

Status readConsistently(AppState &state, const std::function<Status()> &read)
{
    if (!state.sharedReading)
        return read();
    return readUntilUnchanged(state, [&state] { return refreshTest(state); }, read);
}

Status confirmDamage(AppState &state, const std::function<Status()> &read)
{
    const QString path = state.strTestPath;
    // Header and index afresh, whether or not the stamp shows a change.
    return readUntilUnchanged(state, [&] { return loadTest(state, path); }, read);
}

} // namespace velmora
