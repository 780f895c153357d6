#include "tests/support/scangenerator.h"

#include "papers/keyentries.h"
#include "papers/render/pdfpaper.h"
#include "sheets/scan/matview.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetpdf.h"
#include "sheets/sheetlayout.h"
#include "sheets/sheetpayload.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace velmora::test {

namespace {

using Random = std::mt19937;

bool chance(Random &random, double share)
{
    return uniform(random, 0, 1) < share;
}

// The bed of the scanner reaches this far (mm) beyond the paper all round.
constexpr double kBedMargin = 10.0;

QColor inkOf(double darkness)
{
    const int level = std::clamp(int(std::lround(255 * (1 - darkness))), 0, 255);
    return QColor(level, level, level);
}

// How the student writes on this sheet.
struct Hand
{
    bool pencil = false;
    double darkness = 0.9;
    bool grain = false;       // pencil leaves specks of paper between its strokes
    double partialShare = 0;  // share of fills that leave part of the circle empty
};

double pencilDarkness(Random &random)
{
    return uniform(random, 0.5, 0.68);
}

// A hasty mark: the fill stops short of one side of the circle, leaving up
// to a quarter of its height empty, rather than covering it.
double emptyPart(Random &random, const Hand &hand)
{
    return hand.partialShare > 0 && chance(random, hand.partialShare) ? uniform(random, 0.1, 0.25) : 0.0;
}

void penFill(QPainter &painter, Random &random, QPointF centre, double darkness, double empty)
{
    painter.save();
    painter.translate(centre + QPointF(uniform(random, -0.35, 0.35), uniform(random, -0.35, 0.35)));
    painter.rotate(uniform(random, 0, 180));
    painter.setPen(Qt::NoPen);
    painter.setBrush(inkOf(darkness));
    const double rx = kBubbleRadius * uniform(random, 0.85, 1.1);
    const double ry = kBubbleRadius * uniform(random, 0.8, 1.05);
    if (empty > 0)
        painter.setClipRect(QRectF(-2 * rx, -ry + 2 * ry * empty, 4 * rx, 4 * ry));
    painter.drawEllipse(QPointF(0, 0), rx, ry);
    painter.restore();
}

// Strokes to and fro across the bubble, leaving a grain between them; with
// the paper's grain, specks of paper show through the strokes too.
void pencilFill(QPainter &painter, Random &random, QPointF centre, double darkness, double empty, bool grain)
{
    painter.save();
    painter.translate(centre + QPointF(uniform(random, -0.3, 0.3), uniform(random, -0.3, 0.3)));
    painter.rotate(uniform(random, -40, 40));
    QPainterPath clip;
    clip.addEllipse(QPointF(0, 0), kBubbleRadius * uniform(random, 0.9, 1.1), kBubbleRadius * uniform(random, 0.9, 1.1));
    painter.setClipPath(clip);
    const double from = -kBubbleRadius - 0.3 + 2 * kBubbleRadius * empty;
    for (double y = from; y <= kBubbleRadius + 0.3; y += 0.42) {
        painter.setPen(QPen(inkOf(std::clamp(darkness + uniform(random, -0.08, 0.08), 0.0, 1.0)), 0.55,
                            Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(-kBubbleRadius - 0.5, y + uniform(random, -0.1, 0.1)),
                         QPointF(kBubbleRadius + 0.5, y + uniform(random, -0.1, 0.1)));
    }
    if (grain) {
        painter.setPen(Qt::NoPen);
        const int specks = std::uniform_int_distribution<int>(40, 100)(random);
        for (int i = 0; i < specks; ++i) {
            painter.setBrush(inkOf(darkness * uniform(random, 0, 0.5)));
            painter.drawEllipse(QPointF(uniform(random, -kBubbleRadius, kBubbleRadius),
                                        uniform(random, -kBubbleRadius, kBubbleRadius)),
                                uniform(random, 0.06, 0.16), uniform(random, 0.06, 0.16));
        }
    }
    painter.restore();
}

void fill(QPainter &painter, Random &random, QPointF centre, const Hand &hand, double share = 1.0)
{
    const double darkness = std::clamp(hand.darkness * share + uniform(random, -0.04, 0.04), 0.0, 1.0);
    const double empty = emptyPart(random, hand);
    if (hand.pencil)
        pencilFill(painter, random, centre, darkness, empty, hand.grain);
    else
        penFill(painter, random, centre, darkness, empty);
}

void checkMark(QPainter &painter, Random &random, QPointF centre, const Hand &hand)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(uniform(random, -15, 15));
    painter.setPen(QPen(inkOf(hand.darkness), uniform(random, 0.35, 0.55), Qt::SolidLine, Qt::RoundCap));
    const QPointF points[] = {{-1.3, -0.1}, {-0.4, 1.2}, {1.5, -1.5}};
    painter.drawPolyline(points, 3);
    painter.restore();
}

// What is left of an answer rubbed out: a smudge of some of its ink.
void erasure(QPainter &painter, Random &random, QPointF centre, const Hand &hand, double low, double high)
{
    painter.save();
    painter.translate(centre + QPointF(uniform(random, -0.3, 0.3), uniform(random, -0.3, 0.3)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(inkOf(hand.darkness * uniform(random, low, high)));
    painter.drawEllipse(QPointF(0, 0), kBubbleRadius * uniform(random, 0.85, 1.05),
                        kBubbleRadius * uniform(random, 0.85, 1.05));
    painter.restore();
}

// Fills the positions of one sheet page, recording what was meant.
QList<PlantedPosition> fillPositions(QPainter &painter, Random &random, const SheetPage &page,
                                     const Hand &sheetHand, const ScanPlan &plan)
{
    QList<PlantedPosition> planted;
    for (const SheetRow &row : page.rows) {
        const auto &bubbles = row.bubbles;
        const int n = int(bubbles.size());
        const int meant = std::uniform_int_distribution<int>(0, n - 1)(random);
        PlantedPosition truth{row.position, bubbles[meant].value, Expect::Answer};
        double roll = uniform(random, 0, 1);
        // A pen sheet's answer written in pencil.
        Hand hand = sheetHand;
        if (!hand.pencil && plan.pencilOnPenShare > 0 && chance(random, plan.pencilOnPenShare)) {
            hand.pencil = true;
            hand.darkness = pencilDarkness(random);
        }
        const auto take = [&](double share) {
            roll -= share;
            return roll < 0;
        };
        if (take(plan.blankShare)) {
            truth.value = 0;
        } else if (take(plan.checkShare)) {
            checkMark(painter, random, bubbles[meant].center, hand);
            truth.expect = Expect::AnswerOrReview;
        } else if (take(plan.erasureShare)) {
            const int other = (meant + 1 + std::uniform_int_distribution<int>(0, n - 2)(random)) % n;
            erasure(painter, random, bubbles[other].center, hand, 0.08, 0.25);
            fill(painter, random, bubbles[meant].center, hand);
        } else if (take(plan.faintAloneShare)) {
            erasure(painter, random, bubbles[meant].center, hand, 0.25, 0.35);
            truth = {row.position, 0, Expect::Review};
        } else if (take(plan.doubleShare)) {
            const int other = (meant + 1 + std::uniform_int_distribution<int>(0, n - 2)(random)) % n;
            fill(painter, random, bubbles[meant].center, hand);
            fill(painter, random, bubbles[other].center, hand);
            truth = {row.position, 0, Expect::Review};
        } else {
            fill(painter, random, bubbles[meant].center, hand);
        }
        planted.append(truth);
    }
    return planted;
}

QString fillStudent(QPainter &painter, Random &random, const SheetPage &page, const Hand &hand, const QString &number)
{
    QString digits;
    for (const QList<Bubble> &column : page.studentColumns) {
        // The number given (that of the sheet's first page), else a new one.
        const int digit = digits.size() < number.size()
                              ? number[digits.size()].digitValue()
                              : std::uniform_int_distribution<int>(0, int(column.size()) - 1)(random);
        fill(painter, random, column[digit].center, hand);
        digits += QString::number(column[digit].value);
    }
    return digits;
}

// The paper laid on a scanner's bed, slightly turned, shifted, scaled and
// skewed, then read with the bed's light, optics, noise and compression.
QImage scan(const QImage &paper, Random &random, double dpi, bool distort, int turn, bool lightScan)
{
    const double pxPerMm = dpi / 25.4;
    const int margin = int(kBedMargin * pxPerMm);
    QImage bed(paper.width() + 2 * margin, paper.height() + 2 * margin, QImage::Format_Grayscale8);
    QImage grey = paper.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat source = matView(grey);
    cv::Mat target = matView(bed); // written through: bed is not shared

    const cv::Point2f centre(paper.width() / 2.0f, paper.height() / 2.0f);
    const cv::Point2f bedCentre(bed.width() / 2.0f, bed.height() / 2.0f);
    std::array<cv::Point2f, 4> from{cv::Point2f(0, 0), cv::Point2f(float(paper.width()), 0),
                                    cv::Point2f(0, float(paper.height())),
                                    cv::Point2f(float(paper.width()), float(paper.height()))};
    std::array<cv::Point2f, 4> to;
    const double angle = distort ? uniform(random, -5, 5) * std::numbers::pi / 180 : 0;
    const double scale = distort ? uniform(random, 0.95, 1.05) : 1;
    const cv::Point2f shift = distort ? cv::Point2f(float(uniform(random, -4, 4) * pxPerMm),
                                                    float(uniform(random, -4, 4) * pxPerMm))
                                      : cv::Point2f();
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = from[size_t(i)] - centre;
        const cv::Point2f turnedPoint(float(scale * (d.x * std::cos(angle) - d.y * std::sin(angle))),
                                      float(scale * (d.x * std::sin(angle) + d.y * std::cos(angle))));
        // Skew: each corner a little off, up to 0.6 mm.
        const cv::Point2f skew = distort ? cv::Point2f(float(uniform(random, -0.6, 0.6) * pxPerMm),
                                                       float(uniform(random, -0.6, 0.6) * pxPerMm))
                                         : cv::Point2f();
        to[size_t(i)] = bedCentre + turnedPoint + shift + skew;
    }
    cv::warpPerspective(source, target, cv::getPerspectiveTransform(from.data(), to.data()), target.size(),
                        cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));

    if (distort) {
        // Paper and ink as the scanner sees them, under uneven light.
        const double paperLevel = uniform(random, 215, 250);
        const double inkLevel = uniform(random, 5, 50);
        const double slope = uniform(random, 0, 0.28);
        const double direction = uniform(random, 0, 2 * std::numbers::pi);
        const double vignette = uniform(random, 0, 0.15);
        // A light scan: the paper at full white and the mid greys lifted.
        const double white = lightScan ? uniform(random, 248, 255) : paperLevel;
        const double black = lightScan ? uniform(random, 20, 60) : inkLevel;
        const double gamma = lightScan ? uniform(random, 0.7, 0.9) : 1.0;
        std::array<double, 256> tone;
        for (int i = 0; i < 256; ++i)
            tone[size_t(i)] = black + (white - black) * (lightScan ? std::pow(i / 255.0, gamma) * 255.0 : double(i)) / 255.0;
        cv::Mat level(target.size(), CV_32F);
        for (int y = 0; y < level.rows; ++y) {
            float *row = level.ptr<float>(y);
            const uchar *in = target.ptr<uchar>(y);
            const double v = double(y) / level.rows - 0.5;
            for (int x = 0; x < level.cols; ++x) {
                const double u = double(x) / level.cols - 0.5;
                const double light =
                    1 - slope * (0.5 + u * std::cos(direction) + v * std::sin(direction)) - vignette * 4 * (u * u + v * v);
                row[x] = float(tone[in[x]] * light);
            }
        }
        const double blur = uniform(random, 0, 1.1) * dpi / 200;
        if (blur > 0.3)
            cv::GaussianBlur(level, level, cv::Size(), blur);
        cv::Mat noise(level.size(), CV_32F);
        cv::randn(noise, 0, uniform(random, 2, 9));
        level += noise;
        level.convertTo(target, CV_8U);
    }
    if (turn != 0) {
        cv::Mat turnedBed;
        cv::rotate(target, turnedBed,
                   turn == 90 ? cv::ROTATE_90_CLOCKWISE : turn == 180 ? cv::ROTATE_180 : cv::ROTATE_90_COUNTERCLOCKWISE);
        bed = QImage(turnedBed.cols, turnedBed.rows, QImage::Format_Grayscale8);
        cv::Mat out = matView(bed);
        turnedBed.copyTo(out);
    }
    if (distort) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        bed.save(&buffer, "JPG", std::uniform_int_distribution<int>(40, 90)(random));
        bed = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_Grayscale8);
    }
    return bed;
}

QPageLayout pageOf(bool letter)
{
    const QPageLayout paper = defaultPaperPageLayout();
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       paper.margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
}

} // namespace

Status generateScans(AppState &state, const ScanPlan &plan, QList<GeneratedPage> &pages)
{
    Random random(plan.seed);
    const QString identity = testIdentity(state.recHeader);
    for (qsizetype paperIndex = 0; paperIndex < plan.papers.size(); ++paperIndex) {
        const Serial &serial = plan.papers[paperIndex];
        const ClassStudent named = plan.students.value(paperIndex);
        const int studentDigits = named.number.isEmpty() ? plan.studentDigits : 0;
        const bool letter = chance(random, 0.5);
        const QPageLayout pageLayout = pageOf(letter);
        QByteArray pdf;
        QBuffer device(&pdf);
        device.open(QIODevice::WriteOnly);
        if (Status drawn = renderSheetsToPdf(state, {serial}, studentDigits, false, device, pageLayout, {},
                                           named.number.isEmpty() ? QList<ClassStudent>{} : QList{named});
            !drawn)
            return drawn;
        QList<KeyEntry> key;
        if (Status built = buildKeyEntries(state, serial.seed, serial.count, key); !built)
            return built;
        const QList<SheetPage> layout =
            layoutAnswerSheet(state.recHeader, serial.seed, serial.count, key, studentDigits);

        ScanFile file = ScanFile::fromData(pdf, QStringLiteral("sheets.pdf"));
        if (file.pageCount() != layout.size())
            return Status::error(QStringLiteral("The sheets' PDF has %1 pages, the layout %2.")
                                     .arg(file.pageCount())
                                     .arg(layout.size()));
        // Where the frame stands on the page: centred in the printable area.
        const QRectF printable = pageLayout.paintRect(QPageLayout::Millimeter);
        const QPointF frameOrigin = printable.topLeft() + QPointF((printable.width() - kSheetFrameWidth) / 2,
                                                                  (printable.height() - kSheetFrameHeight) / 2);
        Hand hand;
        hand.pencil = plan.pencilSheets && chance(random, 0.35);
        hand.darkness = hand.pencil ? pencilDarkness(random) : uniform(random, 0.78, 0.95);
        hand.grain = plan.pencilGrain;
        hand.partialShare = plan.partialShare;
        QString student;
        for (int p = 0; p < layout.size(); ++p) {
            const double dpi = std::round(uniform(random, plan.minDpi, plan.maxDpi));
            file.setPdfResolution(dpi);
            const ScanPage rendered = file.page(p);
            if (rendered.image.isNull())
                return Status::error(rendered.error);
            QImage paper = rendered.image.convertToFormat(QImage::Format_RGB32);
            GeneratedPage page;
            {
                QPainter painter(&paper);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(dpi / 25.4, dpi / 25.4);
                painter.translate(frameOrigin);
                page.positions = fillPositions(painter, random, layout[p], hand, plan);
                // The student writes the number on the first page; the
                // grid is on every page and filled on every page.
                const QString digits = fillStudent(painter, random, layout[p], hand, student);
                if (p == 0)
                    student = digits;
                page.student = digits;
            }
            page.dpi = dpi;
            page.serial = serial;
            page.sheetPage = p + 1;
            page.sheetPages = int(layout.size());
            page.test = identity;
            page.turn = chance(random, plan.turnedShare) ? 180 : 0;
            // Drawn only when asked for, so that plans without sideways
            // pages make the same scans as before.
            if (plan.sidewaysShare > 0 && chance(random, plan.sidewaysShare))
                page.turn = chance(random, 0.5) ? 90 : 270;
            const bool light = plan.lightScanShare > 0 && chance(random, plan.lightScanShare);
            page.image = scan(paper, random, dpi, plan.distort, page.turn, light);
            pages.append(page);
        }
    }
    if (plan.missingPage) {
        const auto last = std::find_if(pages.rbegin(), pages.rend(),
                                       [](const GeneratedPage &page) { return page.sheetPages > 1; });
        if (last == pages.rend())
            return Status::error(QStringLiteral("No paper has a page that could go missing."));
        pages.erase(std::next(last).base());
    }
    if (plan.repeatedPage && !pages.isEmpty())
        pages.append(pages.first());
    return Status::ok();
}

void shuffleScans(QList<GeneratedPage> &pages, quint32 seed)
{
    Random random(seed);
    std::shuffle(pages.begin(), pages.end(), random);
}

Status writeScanPdf(const QList<GeneratedPage> &pages, const QString &path)
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("scanner"));
    QPainter painter;
    for (int i = 0; i < pages.size(); ++i) {
        const GeneratedPage &page = pages[i];
        const QSizeF inches(page.image.width() / page.dpi, page.image.height() / page.dpi);
        writer.setResolution(int(page.dpi));
        writer.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            return Status::error(QStringLiteral("The scan PDF could not be written: %1").arg(path));
        painter.drawImage(QRectF(0, 0, page.image.width(), page.image.height()), page.image);
    }
    if (painter.isActive())
        painter.end();
    return Status::ok();
}

ScanScore scoreReadings(const QList<GeneratedPage> &pages, const QList<PageReading> &readings)
{
    ScanScore score;
    score.pages = int(pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const GeneratedPage &page = pages[i];
        const QString where =
            QStringLiteral("page %1 (%2 sheet %3)").arg(i + 1).arg(serialText(page.serial.seed, page.serial.count)).arg(page.sheetPage);
        score.positions += int(page.positions.size());
        if (i >= readings.size()) {
            score.failures.append(where + QStringLiteral(": no reading"));
            continue;
        }
        const PageReading &reading = readings[i];
        const bool identified = reading.payload && reading.payload->test == page.test &&
                                reading.payload->seed == page.serial.seed &&
                                reading.payload->count == page.serial.count &&
                                reading.payload->page == page.sheetPage;
        if (!identified) {
            score.failures.append(where + QStringLiteral(": not identified: ") + reading.unreadReason);
            continue;
        }
        ++score.identified;
        if (reading.turn != page.turn)
            score.failures.append(where + QStringLiteral(": turned %1, read as %2").arg(page.turn).arg(reading.turn));
        if (reading.student == page.student)
            ++score.studentsRight;
        else if (reading.student.contains(u'?'))
            ++score.studentsFlagged;
        else {
            ++score.studentsWrong;
            score.failures.append(where + QStringLiteral(": student %1 read as %2").arg(page.student, reading.student));
        }
        for (int p = 0; p < page.positions.size() && p < reading.positions.size(); ++p) {
            const PlantedPosition &truth = page.positions[p];
            const PositionReading &read = reading.positions[p];
            const bool flagged = read.status == MarkStatus::Multiple || read.status == MarkStatus::Doubtful;
            const int value = read.status == MarkStatus::Ok ? read.value : 0;
            QStringList fills;
            for (double f : read.fill)
                fills.append(QString::number(f, 'f', 2));
            const QString detail = QStringLiteral("%1 position %2: planted %3 (%4), read %5 value %6, fills %7")
                                       .arg(where)
                                       .arg(truth.position)
                                       .arg(truth.value)
                                       .arg(int(truth.expect))
                                       .arg(int(read.status))
                                       .arg(value)
                                       .arg(fills.join(u' '));
            if (flagged) {
                ++score.flagged;
                ++score.right;
                if (truth.expect == Expect::Answer) {
                    ++score.needlessFlags;
                    --score.right;
                    score.failures.append(QStringLiteral("needless flag: ") + detail);
                }
            } else if (truth.expect != Expect::Review && value == truth.value) {
                ++score.right;
            } else {
                ++score.wrongUnflagged;
                score.failures.append(QStringLiteral("WRONG: ") + detail);
            }
        }
    }
    return score;
}

double uniform(std::mt19937 &random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

} // namespace velmora::test
