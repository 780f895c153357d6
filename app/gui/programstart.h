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
class ProgramStart : public QObject
{
    Q_OBJECT

public:
    // Prepares the application (name, fonts). A QApplication must exist.
    ProgramStart();
    ~ProgramStart() override;

    // Loads the splash, which runs the single-copy guard. Returns false when
    // another copy was brought to the front and this copy must end; otherwise
    // the splash is shown.
    bool begin();

    FrmSplash &splash() { return m_splash; }
    FrmMain *mainWindow() const { return m_mainWindow.get(); }

signals:
    // The main window was made after "Continue"; it is shown right after.
    void mainWindowCreated(velmora::FrmMain *window);

private:
    SingleCopyGuard m_guard;
    std::unique_ptr<FrmMain> m_mainWindow;
    FrmSplash m_splash;
};

} // namespace velmora
