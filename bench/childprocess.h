#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velmora::bench {

// One finished run of a child process.
struct ChildRun
{
    bool started = false;
    int exitCode = -1;        // -1 when it did not exit normally
    double wallSeconds = 0;   // from its start until it was reaped
    qint64 peakMemoryKb = -1; // peak resident memory; -1 where the platform does not tell
    double cpuSeconds = -1;   // processor time used, user and system; -1 where not told
    QString errorOutput;      // what it wrote to standard error
};

using EnvironmentChanges = QList<QPair<QByteArray, QByteArray>>;

// Runs program with arguments, the current environment with changes applied,
// input on its standard input and its standard output discarded; waits for
// it to end. The only platform-specific code of the benchmarks.
ChildRun RunChild(const QString &program, const QStringList &arguments, const QByteArray &input,
                  const EnvironmentChanges &changes = {});

} // namespace velmora::bench
