#pragma once

#include "database/questionkind.h"
#include "papers/keyentries.h"
#include "papers/paper.h"
#include "papers/surface.h"
#include "sheets/sheetpayload.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace velmora {

// The geometry of an answer sheet page, in millimetres in the sheet's frame:
// (0, 0) is the outer top-left corner of the top-left registration mark, x to
// the right, y down. The frame is the same on every page size and is centred
// on the page's printable area (it fits Letter and A4 with margins up to
// 12 mm), so a scan is read without knowing the paper it was printed on.
inline constexpr double kSheetFrameWidth = 180.0;
inline constexpr double kSheetFrameHeight = 245.0;

// Four registration marks, solid black squares of kMarkSize with their outer
// corners on the frame's corners. The top-left mark is solid; the other three
// have a white square hole of kMarkHoleSize in their centre, so a page fed
// upside down is recognised from the marks alone.
inline constexpr double kMarkSize = 7.0;
inline constexpr double kMarkHoleSize = 3.0;

// Bubble radius (outline circle) in millimetres.
inline constexpr double kBubbleRadius = 2.0;

enum class BubbleRole {
    Choice, // an answer: a..d (multiple choice) or a True / b False
    Right,  // a write-in that the grader judged right
    Wrong,  // a write-in that the grader judged wrong
    Digit,  // a student-number digit
};

struct Bubble
{
    QPointF center;  // mm in the frame
    BubbleRole role = BubbleRole::Choice;
    int value = 0;   // Choice: letter position 1..4; Right 1, Wrong 2; Digit: 0..9
    QString label;   // printed beside or inside: "a".."d", "a True", "right", "0"..
};

// One paper position on the sheet: its number, then its bubbles.
struct SheetRow
{
    int position = 0;  // paper position 1..count
    qint16 number = 0; // question number 1..1000
    QuestionKind kind = QuestionKind::MultipleChoice;
    QRectF area;       // mm: the whole row, number and bubbles (crop for review)
    QList<Bubble> bubbles; // in order of value
};

struct SheetPage
{
    SheetPayload payload;
    QString testName;  // without trailing blanks
    QString serial;    // "238-40"
    QRectF code;       // mm: where the QR code stands, quiet zone excluded
    QRectF nameLine;   // mm
    QString studentName; // the sheet of a student of a class list (payload.student their number)
    QList<QList<Bubble>> studentColumns; // studentDigits columns of 10 bubbles (0..9)
    QRectF studentArea; // mm: the grid with its write-in boxes (crop for review)
    QList<SheetRow> rows;
};

// The answer sheet of paper seed-count: one page per 100 positions (4 columns
// of 25), each carrying its payload. key holds the paper's positions in order
// (buildKeyEntries); studentDigits 0..kMaxStudentDigits.
QList<SheetPage> layoutAnswerSheet(const TestHeader &header, qint16 seed, qint16 count,
                                   const QList<KeyEntry> &key, int studentDigits);
// The answer sheet of a paper drawn already. A paper printed for a student of
// a class list gets a sheet with their name and number and no grid, the
// number carried by its code.
QList<SheetPage> layoutAnswerSheet(const TestHeader &header, const Paper &paper, int studentDigits);

// A QR code's modules, row by row; true is dark. size x size.
struct CodeMatrix
{
    int size = 0;
    std::vector<bool> modules;
    bool dark(int x, int y) const { return modules[size_t(y) * size_t(size) + size_t(x)]; }
};

// Draws one sheet page on surface: marks, code, texts, grid and bubbles.
// areaMm is the size of the surface's drawable area in millimetres; the
// surface is scaled to it (square units) and the frame centred in it. The
// caller has started the page (a new page for every sheet page after the
// first of a document).
void drawSheetPage(Surface &surface, const SheetPage &page, const CodeMatrix &code, QSizeF areaMm);

} // namespace velmora
