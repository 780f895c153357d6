#pragma once

#include "base/appstate.h"
#include "base/status.h"
#include "papers/paper.h"
#include "sheets/gradingoutput.h"
#include "sheets/gradingresults.h"
#include "sheets/itemanalysis.h"
#include "sheets/sheetreading.h"

#include <QList>

namespace velmora {

// Puts the pages read together by paper, grades each against the key rebuilt
// from its serial number and lists for review whatever is not clearly read: a
// position neither one clear answer nor clearly blank, an unreadable student
// column, a sheet of another test, a missing or repeated page, two sheets with
// the same student and serial. Pages that are not sheets of this test go to
// unread (a key that cannot be rebuilt too, with the reason). Then the item
// analysis over all sheets.
ScanResults gradeReadings(const PaperSource &source, const QList<PageReading> &pages);
// The same against the loaded test, its questions read here; fails only when
// they cannot be read.
Status gradeReadings(AppState &state, const QList<PageReading> &pages, ScanResults &results);

} // namespace velmora
