#pragma once

#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "app/gui/singlecopy.h"

#include <QObject>
#include <memory>

namespace velmora {

// The program's start-up: fonts, the single-copy guard, the splash window
// and, after "Continue", the main window. The program and the start-up
// benchmark both start through this class.
//
// A test file named at start-up (opened from the desktop) is opened as Open
// Test does once the main window is up; when another copy runs, that copy
// receives the file instead and opens it the same way.
class ProgramStart : public QObject
{
    Q_OBJECT

public:
    // Prepares the application (name, fonts). A QApplication must exist.
    ProgramStart();
    ~ProgramStart() override;

    // The test file this copy was started with; before begin().
    void setStartFile(const QString &path);

    // Loads the splash, which runs the single-copy guard. Returns false when
    // another copy was brought to the front and this copy must end; otherwise
    // the splash is shown.
    bool begin();

    FrmSplash &splash() { return m_splash; }
    FrmMain *mainWindow() const { return m_mainWindow.get(); }

signals:
    // The main window was made after "Continue"; it is shown right after.
    void mainWindowCreated(velmora::FrmMain *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Open Test on path as soon as the main window is up and no modal window
    // blocks it: as long as one is open, the main window's commands cannot
    // run. A later request replaces one still waiting.
    void requestOpen(const QString &path);
    void openWaitingFile();

    SingleCopyGuard m_guard;
    QString m_waitingFile;
    bool m_waitingFromOtherCopy = false; // handed over by a later copy, not named at start
    std::unique_ptr<FrmMain> m_mainWindow;
    FrmSplash m_splash;
};

} // namespace velmora
