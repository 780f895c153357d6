#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "papers/serial.h"

#include <QList>
#include <QString>
#include <optional>

namespace velmora {

inline const QString kInvalidCopiesMessage = QStringLiteral("The number of copies is invalid.");

// The number of questions a new paper starts with, as Print Test's number box
// offers it: the last printed count for the Administrator; the set number,
// which cannot be changed, for a proctor of a test that fixes it; nothing for
// another proctor (who types the number).
struct OfferedCount
{
    std::optional<qint16> count;
    bool fixed = false;
};
OfferedCount offeredCount(const AppState &state);

// What is asked for: the paper of a serial number again, or new papers, each
// with a fresh seed.
struct PaperSetRequest
{
    std::optional<Serial> reprint;
    // The number of questions of each new paper as asked; where the test fixes
    // it for the user, the set number is used instead.
    qint16 count = 0;
    // New papers, 1..kFreshSeedRange of them.
    int copies = 1;
    // A fresh seed drawn already for a single new paper (Print Test draws it
    // before it asks).
    std::optional<qint16> drawnSeed;
};

// A request resolved against the loaded test.
struct PaperSet
{
    // The papers to make, in order; a count above the test's number of
    // questions is lowered to it.
    QList<Serial> papers;
    // The count was lowered: the caller tells kCountLoweredMessage.
    bool lowered = false;
    // New papers: the count asked for, which becomes the test's last printed
    // count once the papers are printed or saved. None for a reprint.
    std::optional<qint16> lastCount;
};

// Resolves request against the loaded test (which has questions). Fails, with
// the message Print Test shows, for a count below 1, a set number the test
// cannot be printed with, or a number of copies outside 1..kFreshSeedRange;
// set is then left as it was.
Status resolvePaperSet(AppState &state, const PaperSetRequest &request, PaperSet &set);

// Once the set's papers are printed or saved: its count of new papers becomes
// the test's last printed count, written with the header when the test is
// closed. For a test open read-only, returns the notice that the count will
// not reach the file; otherwise an empty text.
QString storeLastCount(AppState &state, const PaperSet &set);

} // namespace velmora
