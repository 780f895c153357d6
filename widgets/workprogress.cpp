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

Progress WorkProgress::start(int total)
{
    m_running = true;
    m_cancelled = false;
    prgWork->setRange(0, qMax(total, 1));
    prgWork->setValue(0);
    btnCancelWork->setEnabled(true);
    setVisible(true);
    return [this](int done, int all) {
        prgWork->setRange(0, qMax(all, 1));
        prgWork->setValue(done);
        QCoreApplication::processEvents();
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
