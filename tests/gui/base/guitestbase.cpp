#include "tests/gui/base/guitestbase.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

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
    QString target = tempPath(as.isEmpty() ? name : as);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(dataPath(name), target)) << "cannot copy fixture " << name.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

QString GuiTest::tempPath(const QString &name) const
{
    return m_tempDir.filePath(name);
}

QStringList GuiTest::shownTexts(Dialogs::Kind kind)
{
    QStringList texts;
    for (const Dialogs::Shown &s : Dialogs::shown()) {
        if (s.kind == kind)
            texts << s.text;
    }
    return texts;
}

QString GuiTest::saveScreenshot(QWidget *widget, const QString &name)
{
    const QByteArray dir = qgetenv("VELMORA_SCREENSHOT_DIR");
    if (dir.isEmpty() || widget == nullptr)
        return {};
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QString path = QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png"));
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

namespace velmora::test {

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "window did not become active";
}

void whenModal(const std::function<void(QWidget *modal)> &action, int timeoutMs)
{
    // The modal window is the active modal widget that was not there before.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, elapsed, timeoutMs, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            if (!modal->isActiveWindow()) {
                modal->activateWindow();
                QApplication::setActiveWindow(modal);
                (void)QTest::qWaitForWindowActive(modal, 1000);
            }
            action(modal);
            return;
        }
        *elapsed += 10;
        if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace velmora::test
