#include "cli/filecheck.h"
#include "clirunner.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace velmora::cli;
using namespace velmora::clitest;

namespace {

QStringList Check(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return CheckTestFile(buffer);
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

} // namespace
