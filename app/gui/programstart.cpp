#include "app/gui/programstart.h"

#include "widgets/fonts.h"
#include "widgets/styleicons.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <utility>

namespace velmora {

ProgramStart::ProgramStart()
{
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    installFonts();
    deferStyleIcons();
}

ProgramStart::~ProgramStart() = default;

void ProgramStart::setStartFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // Absolute, so that the copy it may be handed to finds the same file.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_guard.setFileToHandOver(absolute);
    m_waitingFile = absolute;
}

bool ProgramStart::begin()
{
    // A later copy asks this one to come up: the main window once it is
    // shown, the splash before.
    connect(&m_guard, &SingleCopyGuard::activationRequested, this,
            [this] { bringToFront(m_mainWindow != nullptr ? static_cast<QWidget *>(m_mainWindow.get()) : &m_splash); });
    // Queued: the later copy gets its answer before the password prompt opens.
    connect(&m_guard, &SingleCopyGuard::openRequested, this, &ProgramStart::requestOpen, Qt::QueuedConnection);
    if (!m_splash.Form_Load(m_guard))
        return false;

    connect(&m_splash, &FrmSplash::continued, this, [this] {
        m_mainWindow = std::make_unique<FrmMain>();
        m_mainWindow->installEventFilter(this);
        emit mainWindowCreated(m_mainWindow.get());
        m_mainWindow->show();
        // After the window is on screen, so that the password prompt opens over it.
        QMetaObject::invokeMethod(this, &ProgramStart::openWaitingFile, Qt::QueuedConnection);
    });
    m_splash.show();
    return true;
}

void ProgramStart::requestOpen(const QString &path)
{
    m_waitingFile = path;
    m_waitingFromOtherCopy = true;
    openWaitingFile();
}

void ProgramStart::openWaitingFile()
{
    if (m_mainWindow == nullptr || m_waitingFile.isEmpty() || QApplication::activeModalWidget() != nullptr)
        return;
    const bool fromOtherCopy = std::exchange(m_waitingFromOtherCopy, false);
    m_mainWindow->openTestFrom(std::exchange(m_waitingFile, QString()),
                               fromOtherCopy ? FrmMain::OpenFrom::OtherCopy : FrmMain::OpenFrom::Start);
}

bool ProgramStart::eventFilter(QObject *watched, QEvent *event)
{
    // The last modal window over the main window has closed; its caller
    // finishes first.
    if (watched == m_mainWindow.get() && event->type() == QEvent::WindowUnblocked && !m_waitingFile.isEmpty())
        QMetaObject::invokeMethod(this, &ProgramStart::openWaitingFile, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
