#pragma once

#include "base/appstate.h"
#include "papers/paper.h"
#include "sheets/sheetlayout.h"
#include "sheets/sheetpayload.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

// The layout of a sheet page given its payload, or nullopt when the payload
// does not belong to the test (foreign, serial beyond the test). Safe to call
// from several threads at once.
using LayoutLookup = std::function<std::optional<SheetPage>(const SheetPayload &)>;

// What scans of a test's answer sheets are read against: the test's identity
// and the layout of any of its sheet pages, drawn from the papers' source
// read once. Reading scans needs nothing else of the test.
struct ScanLayouts
{
    QString test; // testIdentity
    LayoutLookup layouts;
};

// The layout of the sheet page of payload, drawn from source; nullopt when
// the payload is not that of a sheet of the test (another identity, a serial
// beyond the test, a paper that cannot be drawn, a page it does not have).
std::optional<SheetPage> sheetPageOf(const PaperSource &source, const SheetPayload &payload);

// The layouts of the sheets of source's test.
ScanLayouts scanLayouts(std::shared_ptr<const PaperSource> source);
// The same for the loaded test: its questions are read once, here.
ScanLayouts scanLayouts(AppState &state);
// The lookup of scanLayouts(state).
LayoutLookup sheetLayouts(AppState &state);

} // namespace velmora
