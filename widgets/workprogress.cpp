#include "widgets/workprogress.h"

#include "widgets/controls.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace velmora {

WorkProgress::WorkProgress(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("workProgress"));
    prgWork = MakeNamed<QProgressBar>(this, QStringLiteral("prgWork"));
    btnCancelWork = MakeNamed<QPushButton>(this, QStringLiteral("btnCancelWork"), QStringLiteral("Cancel"));
    btnCancelWork->setAutoDefault(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(prgWork, 1);
    row->addWidget(btnCancelWork);
    connect(btnCancelWork, &QPushButton::clicked, this, &WorkProgress::cancel);
    setVisible(false);
}

void WorkProgress::begin(int total)
{
    m_running = true;
    m_cancelled = false;
    prgWork->setRange(0, total);
    prgWork->setValue(0);
    btnCancelWork->setEnabled(true);
    setVisible(true);
}

void WorkProgress::show(int done, int total)
{
    prgWork->setRange(0, qMax(total, 1));
    prgWork->setValue(done);
}

Progress WorkProgress::start(int total)
{
    begin(qMax(total, 1));
    return [this](int done, int all) {
        show(done, all);
        QCoreApplication::processEvents();
        return !m_cancelled;
    };
}

Progress WorkProgress::startFromWorker()
{
    begin(0); // busy until the first report counts the work
    return [this](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                if (!m_running)
                    return;
                show(done, total);
                emit reported(done, total);
            },
            Qt::QueuedConnection);
        return !m_cancelled;
    };
}

void WorkProgress::finish()
{
    m_running = false;
    setVisible(false);
}

void WorkProgress::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    btnCancelWork->setEnabled(false);
}

} // namespace velmora
