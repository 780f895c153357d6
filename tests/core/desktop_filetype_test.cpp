// The test file type the desktop learns from desktop/velmora.xml: a test
// file is known by its name and, under any name, by its first four bytes.
// Read here the way desktop programs read it, through a MIME database made
// of that file alone.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTestType = QStringLiteral("application/x-velmora-test");

class DesktopFileTypeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The database reads its folders once, at its first use in the process.
        ASSERT_TRUE(s_share.isValid());
        const QDir share(s_share.path());
        ASSERT_TRUE(share.mkpath(QStringLiteral("data/mime/packages")));
        ASSERT_TRUE(share.mkpath(QStringLiteral("home")));
        ASSERT_TRUE(
            QFile::copy(QDir(QStringLiteral(VELMORA_TEST_DATA)).filePath(QStringLiteral("../../desktop/velmora.xml")),
                        share.filePath(QStringLiteral("data/mime/packages/velmora.xml"))));
        qputenv("XDG_DATA_DIRS", share.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", share.filePath(QStringLiteral("home")).toLocal8Bit());
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray sampleBytes()
    {
        QFile file(QDir(QStringLiteral(VELMORA_TEST_DATA)).filePath(QStringLiteral("core_sample.qdb")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static QTemporaryDir s_share;
    QTemporaryDir m_dir;
};

QTemporaryDir DesktopFileTypeTest::s_share;

TEST_F(DesktopFileTypeTest, TestFilesAreKnownByNameAndByContent)
{
    const QByteArray test = sampleBytes();
    ASSERT_GE(test.size(), 4);
    const QByteArray text("Plain notes, not a test.\n");
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool isTest;
    } cases[] = {
        {"Biology.QDB", test, true},
        {"biology.qdb", test, true},
        {"Mixed case.Qdb", test, true}, // by content
        {"no extension", test, true},
        {"renamed.txt.bak", test, true},
        {"just the magic", QByteArray("XYZ\x1a", 4), true},
        {"near miss", QByteArray("XYZ\x1b", 4) + test.mid(4), false},
        {"lower-case magic", QByteArray("xyz\x1a", 4) + test.mid(4), false},
        {"notes.txt", text, false},
        {"Notes.QDB", text, true}, // the name alone says test file
    };
    QMimeDatabase db;
    for (const auto &c : cases) {
        const QString path = write(QString::fromLatin1(c.name), c.bytes);
        const QMimeType type = db.mimeTypeForFile(path);
        EXPECT_EQ(type.name() == kTestType, c.isTest) << c.name << " was taken for " << type.name().toStdString();
    }
}

TEST_F(DesktopFileTypeTest, TheTypeHasItsOwnIconAndComment)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(kTestType);
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type.comment(), QStringLiteral("Velmora test"));
    EXPECT_EQ(type.iconName(), QStringLiteral("application-x-velmora-test"));
    EXPECT_EQ(type.genericIconName(), QStringLiteral("x-office-document"));
    EXPECT_EQ(type.globPatterns(), (QStringList{QStringLiteral("*.QDB"), QStringLiteral("*.qdb")}));
}

} // namespace
