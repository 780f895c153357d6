// Writing a whole file: complete or not at all, with the caller's wording of
// a failure.

#include "database/wholefile.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

QString shortWords(const QString &path, const QString &reason)
{
    return QStringLiteral("no %1 (%2)").arg(QDir(path).dirName(), reason.isEmpty() ? QStringLiteral("?") : reason);
}

TEST(WholeFile, ReplacesTheFileOrLeavesItAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    const QByteArray old("old,content\r\n");
    const struct
    {
        const char *name;
        std::function<Status(QIODevice &)> write;
        QByteArray expected;
        QString message; // empty: succeeds
    } cases[] = {
        {"written whole", [](QIODevice &file) {
             return file.write("a,b\r\n") == 5 ? Status::ok() : Status::error(QStringLiteral("short"));
         },
         QByteArray("a,b\r\n"), QString()},
        {"the writer fails after writing some", [](QIODevice &file) {
             file.write("half");
             return Status::error(QStringLiteral("Printing was cancelled."));
         },
         old, QStringLiteral("Printing was cancelled.")},
        {"the writer's cancel is kept as a cancel", [](QIODevice &) {
             return Status::cancelled(QStringLiteral("stop"));
         },
         old, QStringLiteral("stop")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testutil::WriteFileBytes(path, old));
        const Status written = writeWholeFile(path, c.write);
        EXPECT_EQ(written.isOk(), c.message.isEmpty());
        EXPECT_EQ(written.message(), c.message);
        EXPECT_EQ(written.isCancelled(), c.message == QStringLiteral("stop"));
        EXPECT_EQ(testutil::ReadFileBytes(path), c.expected);
        // Nothing but the target is left in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
    }
}

TEST(WholeFile, AFailureOfTheFileSystemIsWordedByTheCaller)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing/out.pdf"));
    const Status byDefault = writeWholeFile(path, QByteArray("x"));
    ASSERT_FALSE(byDefault);
    EXPECT_TRUE(byDefault.message().startsWith(
        QStringLiteral("The file %1 could not be used: ").arg(QDir::toNativeSeparators(path))))
        << byDefault.message().toStdString();
    const Status worded = writeWholeFile(path, QByteArray("x"), shortWords);
    ASSERT_FALSE(worded);
    EXPECT_TRUE(worded.message().startsWith(QStringLiteral("no out.pdf ("))) << worded.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
