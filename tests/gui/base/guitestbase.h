#pragma once

#include "base/appstate.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace velmora::test {

// Base of every GUI test: a fresh application state, scripted dialogs, a
// temporary folder for copies of fixtures.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of a file in tests/data.
    static QString dataPath(const QString &name);
    // Copies tests/data/name into the temporary folder (writable) and returns the copy's path.
    QString copyFixture(const QString &name, const QString &as = QString());
    // Path of a file in the temporary folder.
    QString tempPath(const QString &name) const;

    // The child of root with this object name, failing the test when absent.
    template <typename T> T *child(QWidget *root, const QString &name)
    {
        T *found = root->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << "no child named " << name.toStdString();
        return found;
    }

    // The texts of the dialogs of one kind shown since the test began (or
    // since the last Dialogs::clear()).
    static QStringList shownTexts(Dialogs::Kind kind);

    // Saves a PNG of widget when VELMORA_SCREENSHOT_DIR is set (or always
    // into the build's screenshots folder when force is true). Returns the path.
    static QString saveScreenshot(QWidget *widget, const QString &name);

    QTemporaryDir m_tempDir;
};

// Processes pending events (and deferred deletions) a few times.
void processEvents();

// Shows window and makes it the active window, so that focus changes and
// activation events happen as on a desktop.
void showActive(QWidget *window);

// Runs action on the next modal window to open (a dialog started with exec()
// by the code under test), from inside its event loop. The action usually
// ends with a click that closes the window. A window that never opens fails
// the test after timeoutMs.
void whenModal(const std::function<void(QWidget *modal)> &action, int timeoutMs = 5000);

// Bytes of a file (empty when it cannot be read).
QByteArray fileBytes(const QString &path);

} // namespace velmora::test
