#include "clirunner.h"
#include "database/filecheck.h"
#include "tests/support/faultyfileaccess.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::clitest;

namespace {

QStringList Check(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QStringList problems;
    EXPECT_TRUE(checkTestFile(buffer, QStringLiteral("memory.qdb"), problems));
    return problems;
}

TEST_F(CliTest, FileCheckSurvivesRandomDamage)
{
    const QString file = makeTest(QStringLiteral("fuzz"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QByteArray sound = ReadBytes(file);
    ASSERT_TRUE(Check(sound).isEmpty());

    // Random bytes written over the preamble and the records, and random cuts:
    // every outcome is a list of problems (or none), never a crash.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = sound;
        const int changes = 1 + int(random.bounded(8));
        for (int i = 0; i < changes; ++i) {
            const auto offset = qsizetype(random.bounded(int(bytes.size())));
            bytes[offset] = char(random.bounded(256));
        }
        if (random.bounded(4) == 0)
            bytes.truncate(random.bounded(int(bytes.size())));
        const QStringList problems = Check(bytes);
        for (const QString &problem : problems)
            EXPECT_FALSE(problem.isEmpty());
    }
    for (const int size : {0, 1, 3, 4, 397, 398, 4883, 4884, 4885})
        Check(sound.left(size));
}

TEST_F(CliTest, FileCheckReportsAFailedReadAsSuchNeverAsDamage)
{
    const QString file = makeTest(QStringLiteral("reads"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QString shown = QDir::toNativeSeparators(file);
    int failedReads = 0;
    for (const bool partway : {false, true}) {
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 50) << "the check never completes";
            velmora::test::FaultyFileAccess files;
            files.setReadsFailPartway(partway);
            files.arm(n);
            QString error;
            const auto device = files.open(file, QIODevice::ReadOnly, &error);
            QStringList problems{QStringLiteral("as before")};
            const velmora::Status checked =
                device ? checkTestFile(*device, file, problems) : velmora::Status::error(error);
            files.disarm();
            if (checked) {
                // A read that failed partway may still have delivered all that was asked for.
                EXPECT_TRUE(!files.hit() || partway) << files.log().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
                if (!files.hit())
                    break;
                continue;
            }
            ASSERT_TRUE(files.hit());
            EXPECT_TRUE(checked.message().contains(shown)) << checked.message().toStdString();
            EXPECT_EQ(problems, QStringList{QStringLiteral("as before")});
            if (files.log().last().startsWith(QStringLiteral("read "))) {
                ++failedReads;
                EXPECT_TRUE(checked.message().contains(QStringLiteral("reading at position")))
                    << checked.message().toStdString();
            }
        }
    }
    EXPECT_GT(failedReads, 0);
}

} // namespace
