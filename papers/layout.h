#pragma once

#include "base/appstate.h"
#include "base/progress.h"
#include "base/status.h"
#include "papers/paper.h"
#include "papers/serial.h"
#include "papers/surface.h"

#include <QList>
#include <QString>

namespace velmora {

inline constexpr double kPageWidth = 800;
inline constexpr double kPageHeight = 1050;

inline const QString kCountLoweredMessage =
    QStringLiteral("The number of questions requested to be printed exceeds the number of questions for this test. "
                   "All questions will be printed.");

inline const QString kInvalidPrintNumMessage = QStringLiteral("The number of questions to print is invalid.");
inline const QString kNoQuestionsMessage = QStringLiteral("This test has no questions.");

// A new random paper of a test open read-only (another copy holds its lock,
// or the file is read-only): the paper is printed, but its number of
// questions cannot become the test's last printed count.
inline QString lastCountNotStoredMessage(const AppState &state)
{
    return QStringLiteral("The last printed count was not stored. ") + state.readOnlyReason;
}

// Page width 800, height 1050, Y = 50, font size 10.
void SetupPage(Surface &surface);

// The paper header; title is trimmed of trailing blanks and serial prefixed
// with "Serial #: " in place. A paper printed for a student of a class list
// has student after "Name:".
void PrintHeader(Surface &surface, QString &title, QString &serial, const QString &student = {});

// A student of a class list as the paper's header names them: "Ada Byron
// (20240017)"; empty for a paper without a name.
QString paperStudentName(const ClassStudent &student);

// One question of kind 2 (multiple choice), 4 (write-in) or 64 (True/False);
// questionText is consumed. Every line of the question and of its choices is
// printed; a question that does not fit below Y starts a new page, and one
// taller than a page (Y 50 to 980) continues on the next pages.
void PrintQuestion(Surface &surface, qint16 number, qint16 kind, QString &questionText, const QString &a,
                   const QString &b, const QString &c, const QString &d);

// Cuts from the front of text the longest run of whole words that fits width
// on surface and returns it without trailing blanks; text keeps the rest.
// Every blank tests the line so far, so blanks past the width end the line as
// a word does, and a word that does not fit beside the line's blanks starts
// the next line. A hard line break (CR LF, or a lone CR or LF) ends the line,
// and the rest then starts with four blanks. The last word of the text joins
// the last line without a width test. A word wider than width on its own gets
// a line of its own and is broken after its last character that fits, so
// every call with a non-empty text consumes part of it.
QString WrapLine(QString &text, double width, const Surface &surface);

// Draws a paper on surface: SetupPage, the header and every question, in
// order. The document stays open for its owner.
void drawPaper(Surface &surface, const Paper &paper);

// kInvalidPrintNumMessage unless count lies within 1..nQuesCount.
Status checkPaperCount(const AppState &state, qint16 count);

// Prints the paper seed-count of the loaded test on surface (makePaper, then
// drawPaper): SetupPage, the
// header and every drawn question. count must lie within 1..nQuesCount. The
// document stays open, whether the paper was printed or a question could not
// be read: its owner ends it (endDoc), drops it (abortDoc) or starts the next
// paper on a new page. printPapers does all that for a whole document.
Status printPaper(AppState &state, Surface &surface, qint16 seed, qint16 count);

// Prints the papers of the loaded test into the document of surface, one after
// another, each after the first starting on a new page, then ends the
// document. Every count must lie within 1..nQuesCount. When a paper cannot be
// printed the document is dropped (abortDoc), so no part of it reaches the
// destination, and the paper's error is returned; otherwise the result of
// endDoc. progress, when given, hears of every paper printed; when it asks to
// stop, the document is dropped as well and a cancelled Status of
// kPrintingCancelled is returned.
Status printPapers(AppState &state, Surface &surface, const QList<Serial> &papers, const Progress &progress = {});
// The same for papers already drawn: nothing is read, so only progress can
// stop the document.
Status printPapers(Surface &surface, const QList<Paper> &papers, const Progress &progress = {});

inline const QString kPrintingCancelled = QStringLiteral("Printing was cancelled.");

} // namespace velmora
