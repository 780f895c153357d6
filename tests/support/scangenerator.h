#pragma once

// Seeded scans of filled answer sheets, with what was filled on them.
//
//   ScanPlan plan;
//   plan.papers = {{238, 40}, {17, 40}};
//   QList<GeneratedPage> pages;
//   ASSERT_TRUE(generateScans(state, plan, pages));   // the loaded test's sheets
//   shuffleScans(pages, 7);
//   writeScanPdf(pages, dir.filePath("scan.pdf"));
//   ... read them, then scoreReadings(pages, readings)
//
// Each sheet page is drawn the way a class set is printed (the PDF of the
// sheets, rasterised), filled in pen or pencil, then put through a scanner:
// turned slightly, shifted, scaled, skewed, lit unevenly, blurred, noisy,
// JPEG-compressed, sometimes fed upside down or sideways.

#include "base/appstate.h"
#include "base/status.h"
#include "papers/classlist.h"
#include "papers/serial.h"
#include "sheets/sheetreading.h"

#include <QImage>
#include <QList>
#include <QString>

#include <random>

namespace velmora::test {

// What a reading of a position must be.
enum class Expect {
    Answer,         // exactly `value` (0: blank)
    AnswerOrReview, // `value`, or listed for review (a light check mark)
    Review,         // listed for review (a faint erasure alone, two clear marks)
};

struct PlantedPosition
{
    int position = 0;
    int value = 0; // bubble value meant (letter 1..4, right 1 / wrong 2), 0 for none
    Expect expect = Expect::Answer;
};

struct GeneratedPage
{
    QImage image; // grey, as the scanner delivered it
    double dpi = 200;
    Serial serial;
    int sheetPage = 1;
    int sheetPages = 1;
    QString test; // identity of the test the sheet belongs to
    int turn = 0; // as fed: turned 0, 90, 180 or 270 degrees clockwise
    QString student; // digits filled in; empty without a grid
    QList<PlantedPosition> positions;
};

struct ScanPlan
{
    QList<Serial> papers;
    // The students of a class list the papers are printed for, one a paper
    // (their sheets carry the number in the code, no grid); none: unnamed.
    QList<ClassStudent> students;
    int studentDigits = 8;
    quint32 seed = 1;
    double minDpi = 150;
    double maxDpi = 300;
    bool distort = true;     // rotation, shift, scale, skew, lighting, blur, noise, JPEG
    double turnedShare = 0.15;   // pages fed upside down
    double sidewaysShare = 0;    // pages fed a quarter turn either way
    bool pencilSheets = true; // some sheets filled in pencil
    // Shares of positions: blank; a light check mark; a mark with an erasure
    // beside it; a faint erasure alone and two clear marks (both planted for
    // review).
    double blankShare = 0.08;
    double checkShare = 0.02;
    double erasureShare = 0.04;
    double faintAloneShare = 0.01;
    double doubleShare = 0.01;
    // The ways of a class set that a grader still reads at a glance, all
    // off by default (plans without them make the same scans as before):
    // answers written in pencil on sheets filled in pen; pencil with the
    // paper's grain showing through; marks that leave part of the circle
    // empty; scans made light, their mid greys lifted.
    double pencilOnPenShare = 0;
    bool pencilGrain = false;
    double partialShare = 0;
    double lightScanShare = 0;
    // A stack as it is often fed: the last page of the last paper with more
    // than one page left out, and the first page scanned twice.
    bool missingPage = false;
    bool repeatedPage = false;
};

// Makes the filled, scanned sheet pages of plan.papers of the loaded test,
// in paper and page order (a repeated page comes last). A sheet of another
// test comes from a call on that test.
Status generateScans(AppState &state, const ScanPlan &plan, QList<GeneratedPage> &pages);

// Shuffles pages the way a stack is fed in any order.
void shuffleScans(QList<GeneratedPage> &pages, quint32 seed);

// Writes pages as one PDF of images, each page the size of its image at its
// resolution, as a scanner does.
Status writeScanPdf(const QList<GeneratedPage> &pages, const QString &path);

// How the readings of pages (matched by test, serial and page) compare with
// what was planted.
struct ScanScore
{
    int pages = 0;           // generated
    int identified = 0;      // read with the right payload
    int positions = 0;
    int right = 0;           // read as planted, or flagged where review was expected or allowed
    int flagged = 0;         // Multiple or Doubtful
    int needlessFlags = 0;   // flagged where a clear reading was expected
    int wrongUnflagged = 0;  // a reading that differs from the planted answer without a flag
    int studentsRight = 0;   // student numbers read exactly
    int studentsFlagged = 0; // with "?" in a column
    int studentsWrong = 0;   // read as other digits without a "?"
    QStringList failures;    // what went wrong, for the test's output
};

ScanScore scoreReadings(const QList<GeneratedPage> &pages, const QList<PageReading> &readings);

// A number drawn evenly from [low, high): the generators' one way to draw.
double uniform(std::mt19937 &random, double low, double high);

} // namespace velmora::test
