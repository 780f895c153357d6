#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QDate>
#include <QString>
#include <array>

namespace velmora {

inline constexpr int kNewPasswordMinLength = 4;
inline constexpr int kNewPasswordMaxLength = 15;
// Characters of the set number as typed.
inline constexpr int kSetNumberMaxChars = 3;

// How a proctor may score a paper of the new test.
enum class ProctorScoring { NotChosen, PrinterOrScreen, ScreenOnly };

// What the author enters for a new test: the boxes of the Create New Test
// window, or the options and password lines of velmora-cli create.
struct NewTestEntries
{
    QString testName;
    QString authorName;
    QString description; // as stored: line breaks as CR LF
    QString adminPassword;
    QString adminConfirmation;
    QString proctorPassword;
    QString proctorConfirmation;
    bool fixedNumber = false; // proctors may not set the number of questions
    QString setNumber;        // as typed; only with fixedNumber
    qint16 testType = 0;      // TYPE_MULTI or TYPE_WRITEIN; 0 while none is chosen
    ProctorScoring scoring = ProctorScoring::NotChosen;
};

// The entries, each with its own check.
enum class NewTestField {
    TestName,
    AuthorName,
    Description,
    AdminPassword,
    AdminConfirmation,
    ProctorPassword,
    ProctorConfirmation,
    SetNumber,
    TestType,
    Scoring,
};

// The order in which Create Test checks the entries.
inline constexpr std::array kNewTestFieldOrder = {
    NewTestField::TestName,
    NewTestField::AuthorName,
    NewTestField::Description,
    NewTestField::AdminPassword,
    NewTestField::AdminConfirmation,
    NewTestField::ProctorPassword,
    NewTestField::ProctorConfirmation,
    NewTestField::SetNumber,
    NewTestField::TestType,
    NewTestField::Scoring,
};

// The check of one entry, with the message the window shows: a name and an
// author are required; a password needs 4 to 15 characters that a test file
// can hold, and its confirmation must repeat it exactly; with a fixed number
// the set number must be a number of at most three characters that is at
// least 1 (rounded halves to even); a test type and a scoring option must be
// chosen. A password check looks at the password only, a confirmation check
// compares the two.
Status checkNewTestField(const NewTestEntries &entries, NewTestField field);

// Every check in kNewTestFieldOrder, up to the first refusal; badField then
// names the entry to correct.
Status checkNewTestEntries(const NewTestEntries &entries, NewTestField *badField = nullptr);

// Whether a test file can hold the test name, author name and description:
// the refusal that writing the header of the new test would give.
Status checkNewTestTexts(const NewTestEntries &entries);

// The file name of a new test must have the extension .QDB (any letter case).
Status checkNewTestPath(const QString &path);

// The header of a new, empty test made from checked entries, created today:
// both passwords encoded with rng (Administrator first), the options and the
// set number. The texts are checked when the header is written
// (createTestFile), or beforehand with checkNewTestTexts.
Status makeTestHeader(const NewTestEntries &entries, const QDate &today, Rng &rng, TestHeader &header);

} // namespace velmora
