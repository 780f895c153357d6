#include "database/testlock.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// With VELMORA_HOLD_TEST_LOCK set, the tests' own program serves as another
// program that has the test open: it locks the named test, says "locked" and
// holds the lock until its standard input closes or it is killed.
int HoldTestLock(const QString &path)
{
    velmora::AppState state;
    if (const velmora::Status locked = velmora::lockTestForChange(state, path); !locked) {
        QTextStream(stderr) << locked.message() << '\n';
        return 1;
    }
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const QString held = qEnvironmentVariable("VELMORA_HOLD_TEST_LOCK"); !held.isEmpty())
        return HoldTestLock(held);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
