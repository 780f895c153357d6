#include "tests/gui/base/guitestbase.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>

namespace velmora::test {

void GuiTest::SetUp()
{
    ASSERT_TRUE(m_tempDir.isValid());
    appState() = AppState{};
    Dialogs::setScripted(true);
    Dialogs::clear();
}

void GuiTest::TearDown()
{
    // Close every window a test left open so no test depends on another.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    processEvents();
    Dialogs::clear();
    appState() = AppState{};
}

QString GuiTest::dataPath(const QString &name)
{
    return QDir(QStringLiteral(VELMORA_TEST_DATA)).filePath(name);
}

QString GuiTest::copyFixture(const QString &name, const QString &as)
{
    const QString target = tempPath(as.isEmpty() ? name : as);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(dataPath(name), target)) << "cannot copy fixture " << name.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

QString GuiTest::tempPath(const QString &name) const
{
    return m_tempDir.filePath(name);
}

QString GuiTest::saveScreenshot(QWidget *widget, const QString &name)
{
    const QByteArray dir = qgetenv("VELMORA_SCREENSHOT_DIR");
    if (dir.isEmpty() || widget == nullptr)
        return {};
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString path = QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

void processEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace velmora::test
