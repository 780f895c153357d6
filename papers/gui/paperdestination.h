#pragma once

#include "app/appstate.h"
#include "app/progress.h"
#include "app/status.h"
#include "papers/gui/classsetsheets.h"
#include "papers/serial.h"

#include <QList>

#include <QSizeF>
#include <QString>
#include <functional>

#include <QSizeF>
#include <QString>
#include <functional>

namespace velmora {

// Where the Print Test command sends a paper: the computer's default printer,
// unless a test puts another destination in its place.
class PaperDestination
{
public:
    virtual ~PaperDestination() = default;

    // Prints the paper seed-count of the loaded test (count within
    // 1..nQuesCount). Fails, with a message that says why the paper was not
    // printed, when there is no printer or the printer reports an error.
    virtual Status print(AppState &state, qint16 seed, qint16 count) = 0;

    // Prints the papers as one print job, telling progress of each paper; when
    // progress asks to stop, nothing more is printed and the set fails. This
    // one prints them one by one with print().
    virtual Status printSet(AppState &state, const QList<Serial> &papers, const Progress &progress);
    // Prints each paper with its answer sheet right after it (studentDigits
    // columns in its student number), as one print job, the sheets drawn by
    // sheets.draw. This one cannot print answer sheets and says so.
    virtual Status printSetWithSheets(AppState &state, const QList<Serial> &papers, int studentDigits,
                                      const ClassSetSheets &sheets, const Progress &progress);
};

// The system's default printer (CUPS on Linux, the spooler on Windows), through
// QPrinter, page scaled to 800 x 1050 units.
class DefaultPrinterDestination : public PaperDestination
{
public:
    Status print(AppState &state, qint16 seed, qint16 count) override;
    // One job: a cancelled set is dropped before anything reaches the printer.
    Status printSet(AppState &state, const QList<Serial> &papers, const Progress &progress) override;
    Status printSetWithSheets(AppState &state, const QList<Serial> &papers, int studentDigits,
                              const ClassSetSheets &sheets, const Progress &progress) override;
};

class Surface;

// Opens the system's default printer as a document named docName and lets
// draw fill it (draw ends or drops the document); draw is given the size of
// the printable area in millimetres. Fails when there is no
// printer or the printer reports an error, with a message that names the
// problem and then outcome ("the test paper was not printed").
Status printOnDefaultPrinter(const QString &docName, const QString &outcome,
                             const std::function<Status(Surface &surface, QSizeF areaMm)> &draw);

// The destination in use; the default printer unless one was set.
PaperDestination &paperDestination();
// Replaces the destination (nullptr: the default printer again). The caller
// keeps ownership.
void setPaperDestination(PaperDestination *destination);

} // namespace velmora
