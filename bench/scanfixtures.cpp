#include "bench/scanfixtures.h"

#include "bench/benchenv.h"

#include <QTextStream>

namespace velmora::bench {

namespace {

QList<Serial> papers(qint16 firstSeed, int copies, qint16 count)
{
    QList<Serial> serials;
    for (int i = 0; i < copies; ++i)
        serials.append(Serial{qint16(firstSeed + 37 * i), count});
    return serials;
}

Status makeStack(const QString &fixture, const QString &name, const test::ScanPlan &plan, quint32 shuffle,
                 ScanStack &stack)
{
    stack.test = FixtureCopy(fixture, name + QStringLiteral(".qdb"));
    AppState state;
    if (!OpenFixture(state, stack.test))
        return Status::error(QStringLiteral("Cannot open %1").arg(stack.test));
    if (Status status = test::generateScans(state, plan, stack.pages); !status)
        return status;
    test::shuffleScans(stack.pages, shuffle);
    stack.pdf = ScratchPath(name + QStringLiteral(".pdf"));
    return test::writeScanPdf(stack.pages, stack.pdf);
}

ScanFixtureSet makeScanFixtures()
{
    ScanFixtureSet set;
    QTextStream(stdout) << "Making the scans of the scan benchmarks...\n" << Qt::flush;

    test::ScanPlan clean;
    clean.papers = papers(101, 30, 40);
    clean.seed = 30;
    clean.minDpi = clean.maxDpi = 200;
    clean.turnedShare = 0.1;
    clean.checkShare = clean.faintAloneShare = clean.doubleShare = 0;
    Status status = makeStack(Fixtures().mixed40, QStringLiteral("scan-class"), clean, 3, set.classSet);

    test::ScanPlan mixed;
    mixed.papers = papers(201, 40, 60) + papers(211, 6, 150);
    mixed.seed = 1000;
    mixed.turnedShare = 0.2;
    ScanStack mixedStack;
    if (status)
        status = makeStack(Fixtures().mixed1000, QStringLiteral("scan-corpus-mixed"), mixed, 5, mixedStack);

    test::ScanPlan writeIn;
    writeIn.papers = papers(301, 8, 60);
    writeIn.seed = 2000;
    writeIn.turnedShare = 0.2;
    ScanStack writeInStack;
    if (status)
        status = makeStack(Fixtures().writeIn1000, QStringLiteral("scan-corpus-writein"), writeIn, 7, writeInStack);

    if (!status)
        set.error = status.message();
    set.corpus = {mixedStack, writeInStack};
    return set;
}

} // namespace

const ScanFixtureSet &ScanFixtures()
{
    static const ScanFixtureSet set = makeScanFixtures();
    return set;
}

} // namespace velmora::bench
