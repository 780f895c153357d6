#include "app/gui/programstart.h"

#include "widgets/fonts.h"

#include <QApplication>

namespace velmora {

ProgramStart::ProgramStart()
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    installFonts();
}

ProgramStart::~ProgramStart() = default;

bool ProgramStart::begin()
{
    // A later copy asks this one to come up: the main window once it is
    // shown, the splash before.
    connect(&m_guard, &SingleCopyGuard::activationRequested, this,
            [this] { bringToFront(m_mainWindow != nullptr ? static_cast<QWidget *>(m_mainWindow.get()) : &m_splash); });
    if (!m_splash.Form_Load(m_guard))
        return false;

    connect(&m_splash, &FrmSplash::continued, this, [this] {
        m_mainWindow = std::make_unique<FrmMain>();
        emit mainWindowCreated(m_mainWindow.get());
        m_mainWindow->show();
    });
    m_splash.show();
    return true;
}

} // namespace velmora
