#pragma once

#include "sheets/sheetpayload.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velmora {

// How one position, or one student-number column, was read.
enum class MarkStatus {
    Ok,       // exactly one clear mark (an erasure beside it is ignored)
    Blank,    // no mark, clearly
    Multiple, // two or more clear marks
    Doubtful, // a fill between clearly empty and clearly filled
};

struct PositionReading
{
    int position = 0;   // paper position
    QList<double> fill; // per bubble in layout order: 0 paper white .. 1 solid mark
    MarkStatus status = MarkStatus::Blank;
    int value = 0;      // Ok: the bubble's value (letter 1..4; Right 1 / Wrong 2)
    bool resolved = false; // a grader decided it by hand (status/value set by them)
};

// One scanned page as the reader saw it.
struct PageReading
{
    QString source;      // the file it came from, as given
    int sourcePage = 1;  // 1-based page or frame within the file
    // Not read as a sheet page: the reason, meant for the user; the rest is empty.
    QString unreadReason;
    std::optional<SheetPayload> payload; // absent when unread
    int turn = 0;        // how the page lay in the image: turned 0, 90, 180 or 270 degrees clockwise
    QString student;     // digits read, "?" in each unreadable column
    QList<MarkStatus> studentColumns; // per grid column
    QList<PositionReading> positions; // the rows of the page, in order
    // Maps frame millimetres to pixels of the page image as it was read
    // (before any turning): row-major 3x3 homography, for annotating the page
    // and cropping rows for review.
    std::array<double, 9> frameToImage{};
};

} // namespace velmora
