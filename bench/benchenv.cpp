#include "bench/benchenv.h"

#include "database/opentest.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace velmora::bench {

namespace {

FixtureSet g_fixtures;
QString g_folder;

} // namespace

const FixtureSet &Fixtures()
{
    return g_fixtures;
}

void SetFixtures(const FixtureSet &set, const QString &folder)
{
    g_fixtures = set;
    g_folder = folder;
}

QString ScratchPath(const QString &name)
{
    return QDir(g_folder).filePath(name);
}

QString FixtureCopy(const QString &fixture, const QString &name)
{
    QString copy = ScratchPath(name);
    QFile::remove(copy);
    if (!QFile::copy(fixture, copy))
        QTextStream(stderr) << "Cannot copy " << QDir::toNativeSeparators(fixture) << '\n';
    return copy;
}

bool OpenFixture(AppState &state, const QString &path)
{
    const Status status = openTestFile(state, path, OpenMode::NoLock);
    if (!status)
        QTextStream(stderr) << status.message() << '\n';
    return bool(status);
}

void SkipWithError(benchmark::State &state, const QString &why)
{
    state.SkipWithError(why.toUtf8().constData());
}

} // namespace velmora::bench
