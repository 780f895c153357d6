#include "sheets/sheetlayout.h"

#include "database/questionkind.h"
#include "papers/layout.h"
#include "papers/serial.h"

#include <algorithm>

namespace velmora {

namespace {

// --- Geometry, in millimetres in the frame ---------------------------------

// The header: texts on the left, the student-number grid in the middle, the
// code at the top right.
constexpr double kTextLeft = 10.0;
constexpr double kHeaderGap = 4.0;

// The code: a fixed square, whatever its number of modules, left of the
// top-right mark, with room for a quiet zone of 4 modules of the smallest
// code (21 modules) all round.
constexpr double kCodeSize = 26.0;
constexpr double kCodeQuietZone = 4.0 * kCodeSize / 21.0;
constexpr double kCodeRight = kSheetFrameWidth - kMarkSize - kCodeQuietZone;
constexpr double kCodeTop = kCodeQuietZone;
constexpr double kCodeLeft = kCodeRight - kCodeSize;

// The student-number grid: a caption, a box per column to write the digit,
// then the bubbles 0..9 down the column; the digits labelled once at its left.
constexpr double kGridRight = kCodeLeft - kCodeQuietZone - 2.0;
constexpr double kGridCaptionTop = 0.5;
constexpr double kGridBoxTop = 5.0;
constexpr double kGridBoxWidth = 5.0;
constexpr double kGridBoxHeight = 6.5;
constexpr double kGridPitch = 6.0; // between columns and between digits
constexpr double kGridLabelWidth = 5.0;
constexpr double kGridFirstDigitY = kGridBoxTop + kGridBoxHeight + 1.5 + kBubbleRadius;
constexpr double kGridMinWidth = 30.0; // the caption's room

// The "Name:" line, under the texts.
constexpr double kNameTop = 54.0;
constexpr double kNameHeight = 8.0;

// The positions: 4 columns of 25 rows below the header, clear of the marks
// on either side.
constexpr int kRowsPerColumn = 25;
constexpr int kColumns = kPositionsPerSheetPage / kRowsPerColumn;
constexpr double kRowsLeft = kMarkSize + 2.0;
constexpr double kColumnWidth = (kSheetFrameWidth - 2 * kRowsLeft) / kColumns;
constexpr double kRowsTop = 74.0;
constexpr double kRowPitch = 6.5;
constexpr double kNumberRight = 7.0;            // the position number ends here in its column
constexpr double kFirstBubbleX = 10.5;          // first bubble centre from the column's left
constexpr double kChoicePitch = 8.0;            // between the bubbles a..d
constexpr double kPairPitch = 2 * kChoicePitch; // between two labelled bubbles (True/False, right/wrong)
constexpr double kLabelGap = 0.8;               // from a bubble's outline to its label

static_assert(kRowsTop + kRowsPerColumn * kRowPitch < kSheetFrameHeight - kMarkSize,
              "the last row stays above the bottom marks");
static_assert(kNameTop + kNameHeight < kRowsTop);
static_assert(kGridFirstDigitY + 9 * kGridPitch + kBubbleRadius + 1.0 < kRowsTop, "the grid ends above the rows");

// Font sizes, in points.
constexpr double kTitlePoints = 11;
constexpr double kInfoPoints = 10;
constexpr double kInstructionPoints = 8;
constexpr double kLabelPoints = 8;
constexpr int kTitleLines = 2;
constexpr int kInstructionLines = 6;

// Line widths.
constexpr double kBubbleLine = 0.25;
constexpr double kBoxLine = 0.2;

const QString kInstruction =
    QStringLiteral("Fill the circle completely with a dark pen or pencil. To change an answer, erase it completely.");

Bubble bubble(double x, double y, BubbleRole role, int value, const QString &label)
{
    return Bubble{QPointF(x, y), role, value, label};
}

QList<Bubble> rowBubbles(QuestionKind kind, double left, double y)
{
    const double x = left + kFirstBubbleX;
    switch (kind) {
    case QuestionKind::TrueFalse:
        return {bubble(x, y, BubbleRole::Choice, 1, QStringLiteral("a True")),
                bubble(x + kPairPitch, y, BubbleRole::Choice, 2, QStringLiteral("b False"))};
    case QuestionKind::WriteIn:
        return {bubble(x, y, BubbleRole::Right, 1, QStringLiteral("right")),
                bubble(x + kPairPitch, y, BubbleRole::Wrong, 2, QStringLiteral("wrong"))};
    case QuestionKind::MultipleChoice:
        break;
    }
    QList<Bubble> bubbles;
    for (int letter = 1; letter <= 4; ++letter)
        bubbles.append(
            bubble(x + (letter - 1) * kChoicePitch, y, BubbleRole::Choice, letter, QString(QChar(u'a' + letter - 1))));
    return bubbles;
}

// The width of the grid of digits columns, its digit labels included.
double gridWidth(int digits)
{
    return std::max(kGridMinWidth, kGridLabelWidth + (digits - 1) * kGridPitch + kGridBoxWidth);
}

// Where the texts of the header end on the right.
double textRight(int digits)
{
    const double right = digits > 0 ? kGridRight - gridWidth(digits) : kCodeLeft - kCodeQuietZone;
    return right - kHeaderGap;
}

QString trimmedName(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1) == QLatin1Char(' ') || name.at(end - 1) == QChar(0)))
        --end;
    return name.left(end);
}

// --- Drawing ---------------------------------------------------------------

// Draws in frame millimetres on a surface scaled to millimetres.
class FramePen
{
public:
    FramePen(Surface &surface, QPointF origin)
        : m_surface(surface)
        , m_origin(origin)
    {
    }

    void fill(const QRectF &r)
    {
        m_surface.fillRect(m_origin.x() + r.x(), m_origin.y() + r.y(), r.width(), r.height());
    }
    void circle(QPointF c, double r) { m_surface.drawCircle(m_origin.x() + c.x(), m_origin.y() + c.y(), r); }
    void line(QPointF a, QPointF b)
    {
        m_surface.setCurrentX(m_origin.x() + a.x());
        m_surface.setCurrentY(m_origin.y() + a.y());
        m_surface.lineTo(m_origin.x() + b.x(), m_origin.y() + b.y());
    }
    void box(const QRectF &r)
    {
        line(r.topLeft(), r.topRight());
        line(r.topRight(), r.bottomRight());
        line(r.bottomRight(), r.bottomLeft());
        line(r.bottomLeft(), r.topLeft());
    }
    // Text with the top of its line at y.
    void text(double x, double y, const QString &text)
    {
        m_surface.setCurrentX(m_origin.x() + x);
        m_surface.setCurrentY(m_origin.y() + y);
        m_surface.print(text);
    }
    // Text centred vertically on y.
    void textMiddle(double x, double y, const QString &s) { text(x, y - m_surface.textHeight(s) / 2, s); }
    double width(const QString &text) const { return m_surface.textWidth(text); }
    double height(const QString &text) const { return m_surface.textHeight(text); }
    Surface &surface() { return m_surface; }

private:
    Surface &m_surface;
    QPointF m_origin;
};

void drawMarks(FramePen &pen)
{
    const double far = kSheetFrameWidth - kMarkSize;
    const double low = kSheetFrameHeight - kMarkSize;
    pen.fill(QRectF(0, 0, kMarkSize, kMarkSize));
    const double band = (kMarkSize - kMarkHoleSize) / 2;
    for (const QPointF corner : {QPointF(far, 0), QPointF(0, low), QPointF(far, low)}) {
        // A square ring: bands above and below the hole, sides beside it.
        const double x = corner.x();
        const double y = corner.y();
        pen.fill(QRectF(x, y, kMarkSize, band));
        pen.fill(QRectF(x, y + kMarkSize - band, kMarkSize, band));
        pen.fill(QRectF(x, y + band, band, kMarkHoleSize));
        pen.fill(QRectF(x + kMarkSize - band, y + band, band, kMarkHoleSize));
    }
}

void drawCode(FramePen &pen, const QRectF &area, const CodeMatrix &code)
{
    if (code.size <= 0 || code.modules.size() != size_t(code.size) * size_t(code.size))
        return;
    const double module = area.width() / code.size;
    for (int y = 0; y < code.size; ++y) {
        int x = 0;
        while (x < code.size) {
            if (!code.dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < code.size && code.dark(x, y))
                ++x;
            pen.fill(QRectF(area.x() + start * module, area.y() + y * module, (x - start) * module, module));
        }
    }
}

// Lines of text cut to width, at most maxLines (the last one takes the rest).
QStringList wrapped(const QString &text, double width, const Surface &surface, int maxLines)
{
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && lines.size() < maxLines - 1)
        lines.append(WrapLine(rest, width, surface));
    if (!rest.isEmpty())
        lines.append(rest);
    return lines;
}

void drawHeader(FramePen &pen, const SheetPage &page)
{
    Surface &surface = pen.surface();
    const double width = textRight(page.payload.studentDigits) - kTextLeft;
    double y = 1.0;

    // The test name: bold, on up to two lines, smaller where it would not fit.
    surface.setBold(true);
    double points = kTitlePoints;
    QStringList title;
    for (;; points -= 1) {
        surface.setFontSize(points);
        title = wrapped(page.testName, width, surface, kTitleLines);
        if (points <= 6 ||
            std::all_of(title.cbegin(), title.cend(), [&](const QString &line) { return pen.width(line) <= width; }))
            break;
    }
    for (const QString &line : title) {
        pen.text(kTextLeft, y, line);
        y += pen.height(line);
    }
    surface.setBold(false);

    surface.setFontSize(kInfoPoints);
    y += 0.8;
    const QString serial = QStringLiteral("Serial #: ") + page.serial;
    pen.text(kTextLeft, y, serial);
    y += pen.height(serial);
    const QString pageText = QStringLiteral("Page %1 of %2").arg(page.payload.page).arg(page.payload.pages);
    pen.text(kTextLeft, y, pageText);
    y += pen.height(pageText) + 1.5;

    // A few lines in the room left above the name line, whatever the name
    // took (the narrowest room, beside a grid of 10 digits, takes four).
    surface.setFontSize(kInstructionPoints);
    for (const QString &line : wrapped(kInstruction, width, surface, kInstructionLines)) {
        pen.text(kTextLeft, y, line);
        y += pen.height(line);
    }

    surface.setFontSize(kInfoPoints);
    const double baseline = page.nameLine.bottom() - 1.5;
    if (!page.payload.student.isEmpty()) {
        // Printed for a student of a class list: nothing to write in.
        const QString number = QStringLiteral("Student number: ") + page.payload.student;
        const double numberLeft = page.nameLine.right() - pen.width(number);
        QString name = QStringLiteral("Name: ") + page.studentName;
        while (name.size() > 6 && kTextLeft + pen.width(name) > numberLeft - 3.0)
            name.chop(1);
        pen.text(page.nameLine.left(), baseline - pen.height(name), name);
        pen.text(numberLeft, baseline - pen.height(number), number);
        return;
    }
    const QString name = QStringLiteral("Name:");
    pen.text(page.nameLine.left(), baseline - pen.height(name), name);
    surface.setLineWidth(kBoxLine);
    pen.line(QPointF(page.nameLine.left() + pen.width(name) + 1.5, baseline), QPointF(page.nameLine.right(), baseline));
    surface.setLineWidth(0);
}

void drawStudentGrid(FramePen &pen, const SheetPage &page)
{
    if (page.studentColumns.isEmpty())
        return;
    Surface &surface = pen.surface();
    surface.setFontSize(kLabelPoints);
    const QString caption = QStringLiteral("Student number");
    pen.text(page.studentArea.right() - pen.width(caption), kGridCaptionTop, caption);

    surface.setLineWidth(kBoxLine);
    for (const QList<Bubble> &column : page.studentColumns) {
        const double x = column.first().center.x();
        pen.box(QRectF(x - kGridBoxWidth / 2, kGridBoxTop, kGridBoxWidth, kGridBoxHeight));
    }
    surface.setLineWidth(kBubbleLine);
    for (const QList<Bubble> &column : page.studentColumns) {
        for (const Bubble &b : column)
            pen.circle(b.center, kBubbleRadius);
    }
    surface.setLineWidth(0);
    for (const Bubble &b : page.studentColumns.first()) {
        const double right = b.center.x() - kBubbleRadius - kLabelGap - 0.7;
        pen.textMiddle(right - pen.width(b.label), b.center.y(), b.label);
    }
}

void drawRows(FramePen &pen, const SheetPage &page)
{
    Surface &surface = pen.surface();
    for (const SheetRow &row : page.rows) {
        surface.setFontSize(kInfoPoints);
        surface.setBold(true);
        const QString number = QString::number(row.position);
        const double middle = row.area.center().y();
        pen.textMiddle(row.area.left() + kNumberRight - pen.width(number), middle, number);
        surface.setBold(false);
        surface.setFontSize(kLabelPoints);
        surface.setLineWidth(kBubbleLine);
        for (const Bubble &b : row.bubbles)
            pen.circle(b.center, kBubbleRadius);
        surface.setLineWidth(0);
        for (const Bubble &b : row.bubbles)
            pen.textMiddle(b.center.x() + kBubbleRadius + kLabelGap, middle, b.label);
    }
}

} // namespace

QList<SheetPage> layoutAnswerSheet(const TestHeader &header, const Paper &paper, int studentDigits)
{
    if (paper.student.number.isEmpty())
        return layoutAnswerSheet(header, paper.serial.seed, paper.serial.count, paper.keyEntries(), studentDigits);
    QList<SheetPage> pages = layoutAnswerSheet(header, paper.serial.seed, paper.serial.count, paper.keyEntries(), 0);
    for (SheetPage &page : pages) {
        page.payload.student = paper.student.number;
        page.studentName = paper.student.name;
    }
    return pages;
}

QList<SheetPage> layoutAnswerSheet(const TestHeader &header, qint16 seed, qint16 count, const QList<KeyEntry> &key,
                                   int studentDigits)
{
    const int positions = int(std::min<qsizetype>(key.size(), kMaxSheetPositions));
    const int digits = std::clamp(studentDigits, 0, kMaxStudentDigits);
    const int pages = sheetPageCount(positions);

    SheetPage common;
    common.payload.test = testIdentity(header);
    common.payload.seed = seed;
    common.payload.count = count;
    common.payload.pages = pages;
    common.payload.studentDigits = digits;
    common.testName = trimmedName(header.strTestName);
    common.serial = serialText(seed, count);
    common.code = QRectF(kCodeLeft, kCodeTop, kCodeSize, kCodeSize);
    common.nameLine = QRectF(kTextLeft, kNameTop, textRight(digits) - kTextLeft, kNameHeight);
    if (digits > 0) {
        const double left = kGridRight - gridWidth(digits);
        const double firstX = kGridRight - kGridBoxWidth / 2 - (digits - 1) * kGridPitch;
        for (int column = 0; column < digits; ++column) {
            QList<Bubble> bubbles;
            for (int digit = 0; digit <= 9; ++digit) {
                bubbles.append(bubble(firstX + column * kGridPitch, kGridFirstDigitY + digit * kGridPitch,
                                      BubbleRole::Digit, digit, QString::number(digit)));
            }
            common.studentColumns.append(bubbles);
        }
        const double bottom = kGridFirstDigitY + 9 * kGridPitch + kBubbleRadius + 1.0;
        common.studentArea = QRectF(QPointF(left, kGridCaptionTop), QPointF(kGridRight, bottom));
    }

    QList<SheetPage> sheet;
    for (int p = 0; p < pages; ++p) {
        SheetPage page = common;
        page.payload.page = p + 1;
        const int first = p * kPositionsPerSheetPage;
        const int last = std::min(positions, first + kPositionsPerSheetPage);
        for (int i = first; i < last; ++i) {
            const KeyEntry &entry = key.at(i);
            const int slot = i - first;
            const double left = kRowsLeft + (slot / kRowsPerColumn) * kColumnWidth;
            const double top = kRowsTop + (slot % kRowsPerColumn) * kRowPitch;
            SheetRow row;
            row.position = entry.position;
            row.number = entry.number;
            row.kind = entry.kind;
            row.area = QRectF(left, top, kColumnWidth, kRowPitch);
            row.bubbles = rowBubbles(entry.kind, left, top + kRowPitch / 2);
            page.rows.append(row);
        }
        sheet.append(page);
    }
    return sheet;
}

void drawSheetPage(Surface &surface, const SheetPage &page, const CodeMatrix &code, QSizeF areaMm)
{
    surface.setScale(areaMm.width(), areaMm.height());
    surface.setBold(false);
    surface.setLineWidth(0);
    FramePen pen(surface, QPointF((areaMm.width() - kSheetFrameWidth) / 2, (areaMm.height() - kSheetFrameHeight) / 2));
    drawMarks(pen);
    drawCode(pen, page.code, code);
    drawHeader(pen, page);
    drawStudentGrid(pen, page);
    drawRows(pen, page);
}

} // namespace velmora
