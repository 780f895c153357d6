#include "access/newtest.h"
#include "access/passwords.h"
#include "database/testfile.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

NewTestEntries validEntries()
{
    NewTestEntries e;
    e.testName = QStringLiteral("Chapter 3");
    e.authorName = QStringLiteral("J. Doe");
    e.description = QStringLiteral("About cells");
    e.adminPassword = e.adminConfirmation = QStringLiteral("Admin1");
    e.proctorPassword = e.proctorConfirmation = QStringLiteral("Proc1");
    e.fixedNumber = true;
    e.setNumber = QStringLiteral("10");
    e.testType = TYPE_MULTI;
    e.scoring = ProctorScoring::ScreenOnly;
    return e;
}

} // namespace

// Entries that are wrong everywhere are refused field by field in the
// window's order: each correction brings up the next field.
TEST(NewTestEntries, ChecksRunInTheWindowsOrder)
{
    const struct
    {
        NewTestField field;
        const char *message;
        std::function<void(NewTestEntries &)> correct;
    } steps[] = {
        {NewTestField::TestName, "A test name is required",
         [](NewTestEntries &e) { e.testName = QStringLiteral(" "); }},
        {NewTestField::AuthorName, "An author's name is required",
         [](NewTestEntries &e) { e.authorName = QStringLiteral("A"); }},
        {NewTestField::Description, "The test description may have at most 250 characters.",
         [](NewTestEntries &e) { e.description.chop(1); }},
        {NewTestField::AdminPassword, "An Administrator password of at least 4 characters must be created.",
         [](NewTestEntries &e) { e.adminPassword = QStringLiteral("abcd"); }},
        {NewTestField::AdminConfirmation, "Administrator passwords do not match.",
         [](NewTestEntries &e) { e.adminConfirmation = QStringLiteral("abcd"); }},
        {NewTestField::ProctorPassword, "An Proctor password of at least 4 characters must be created.",
         [](NewTestEntries &e) { e.proctorPassword = QStringLiteral("wxyz"); }},
        {NewTestField::ProctorConfirmation, "Proctor passwords do not match.",
         [](NewTestEntries &e) { e.proctorConfirmation = QStringLiteral("wxyz"); }},
        {NewTestField::SetNumber, "A number must be entered in the allowed number of proctor questions.",
         [](NewTestEntries &e) { e.setNumber = QStringLiteral("5"); }},
        {NewTestField::TestType, "You must select a test type.", [](NewTestEntries &e) { e.testType = TYPE_WRITEIN; }},
        {NewTestField::Scoring, "You must choose the proctor scoring option.",
         [](NewTestEntries &e) { e.scoring = ProctorScoring::PrinterOrScreen; }},
    };
    NewTestEntries e;
    e.description = QString(251, QLatin1Char('d'));
    e.adminConfirmation = QStringLiteral("ab");
    e.proctorConfirmation = QStringLiteral("PROC");
    e.fixedNumber = true;
    e.setNumber = QStringLiteral("x");
    for (const auto &step : steps) {
        NewTestField bad = NewTestField::Scoring;
        if (step.field == NewTestField::Scoring)
            bad = NewTestField::TestName;
        const Status s = checkNewTestEntries(e, &bad);
        ASSERT_FALSE(s) << step.message;
        EXPECT_EQ(s.message(), QLatin1String(step.message));
        EXPECT_EQ(bad, step.field) << step.message;
        EXPECT_EQ(checkNewTestField(e, step.field).message(), s.message());
        step.correct(e);
    }
    EXPECT_TRUE(checkNewTestEntries(e));
}

// The limits that the window's boxes keep by their size; the command line
// has no boxes, so the checks hold them.
TEST(NewTestEntries, FieldLimitsAndTheSetNumber)
{
    const struct
    {
        const char *name;
        std::function<void(NewTestEntries &)> enter;
        NewTestField field;
        const char *message; // empty: accepted
    } cases[] = {
        {"name of 40", [](NewTestEntries &e) { e.testName = QString(40, QLatin1Char('n')); }, NewTestField::TestName,
         ""},
        {"name of 41", [](NewTestEntries &e) { e.testName = QString(41, QLatin1Char('n')); }, NewTestField::TestName,
         "The test name may have at most 40 characters."},
        {"author of 41", [](NewTestEntries &e) { e.authorName = QString(41, QLatin1Char('a')); },
         NewTestField::AuthorName, "The author's name may have at most 40 characters."},
        {"description of 250 with line breaks",
         [](NewTestEntries &e) { e.description = QString(248, QLatin1Char('d')) + QStringLiteral("\r\n"); },
         NewTestField::Description, ""},
        {"password of 15", [](NewTestEntries &e) { e.proctorPassword = QString(15, QLatin1Char('p')); },
         NewTestField::ProctorPassword, ""},
        {"password of 16", [](NewTestEntries &e) { e.adminPassword = QString(16, QLatin1Char('p')); },
         NewTestField::AdminPassword, "A password may have at most 15 characters."},
        {"password of blanks", [](NewTestEntries &e) { e.adminPassword = QStringLiteral("    "); },
         NewTestField::AdminPassword, ""},
        {"password a test file cannot hold", [](NewTestEntries &e) { e.proctorPassword = QStringLiteral("\u0416uk1"); },
         NewTestField::ProctorPassword,
         "The Proctor password contains the character \"\u0416\" (U+0416), which cannot be stored in a test file."},
        {"confirmation checked against its own password",
         [](NewTestEntries &e) { e.adminConfirmation = QStringLiteral("Proc1"); }, NewTestField::AdminConfirmation,
         "Administrator passwords do not match."},
        {"set number of four characters", [](NewTestEntries &e) { e.setNumber = QStringLiteral("0010"); },
         NewTestField::SetNumber, "A number must be entered in the allowed number of proctor questions."},
        {"set number beyond 16 bits", [](NewTestEntries &e) { e.setNumber = QStringLiteral("9e9"); },
         NewTestField::SetNumber, "A number must be entered in the allowed number of proctor questions."},
        {"set number halving to 0", [](NewTestEntries &e) { e.setNumber = QStringLiteral("0.5"); },
         NewTestField::SetNumber, "The number of questions must be at least 1."},
        {"set number unused without a fixed number",
         [](NewTestEntries &e) {
             e.fixedNumber = false;
             e.setNumber = QStringLiteral("x");
         },
         NewTestField::SetNumber, ""},
        {"unknown test type", [](NewTestEntries &e) { e.testType = 7; }, NewTestField::TestType,
         "You must select a test type."},
    };
    for (const auto &c : cases) {
        NewTestEntries e = validEntries();
        c.enter(e);
        const Status s = checkNewTestField(e, c.field);
        EXPECT_EQ(s.isOk(), !*c.message) << c.name;
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(NewTestEntries, HeaderOfTheEntries)
{
    const struct
    {
        const char *name;
        bool fixedNumber;
        const char *setNumber;
        ProctorScoring scoring;
        qint16 type;
        qint32 options;
        qint16 stored;
    } cases[] = {
        {"proctors choose", false, "12", ProctorScoring::ScreenOnly, TYPE_MULTI, 0, 0},
        {"fixed, printer", true, "12", ProctorScoring::PrinterOrScreen, TYPE_WRITEIN, OPT_FIXEDNUM | OPT_PROCPRINT, 12},
        {"fixed, halves to even", true, "2.5", ProctorScoring::ScreenOnly, TYPE_MULTI, OPT_FIXEDNUM, 2},
    };
    const QDate today(2024, 2, 29);
    for (const auto &c : cases) {
        NewTestEntries e = validEntries();
        e.fixedNumber = c.fixedNumber;
        e.setNumber = QLatin1String(c.setNumber);
        e.scoring = c.scoring;
        e.testType = c.type;
        e.description = QStringLiteral("line 1\r\nline 2");
        Rng rng;
        TestHeader h;
        ASSERT_TRUE(makeTestHeader(e, today, rng, h)) << c.name;
        EXPECT_EQ(h.lngTestOptions, c.options) << c.name;
        EXPECT_EQ(h.nSetNumQues, c.stored) << c.name;
        EXPECT_EQ(h.nTestType, c.type) << c.name;
        EXPECT_EQ(dateFromOleDate(h.dtCreated), today) << c.name;
        EXPECT_EQ(h.strTestName, QStringLiteral("Chapter 3").leftJustified(kTestNameWidth));
        EXPECT_EQ(h.strAuthorName, QStringLiteral("J. Doe").leftJustified(kAuthorNameWidth));
        EXPECT_EQ(h.strTestDescrip, QStringLiteral("line 1\r\nline 2").leftJustified(kTestDescripWidth));
        EXPECT_EQ(h.nQuesCount, 0);
        EXPECT_EQ(h.nLastPrintNum, 0);
        EXPECT_EQ(DecodePassword(h.nAdminPassCode, h.strAdminPass, kAdminKey), QStringLiteral("Admin1"));
        EXPECT_EQ(DecodePassword(h.nProctorPassCode, h.strProctorPass, kProctorKey), QStringLiteral("Proc1"));
    }
}

TEST(NewTestEntries, TextsAndFileName)
{
    NewTestEntries e = validEntries();
    EXPECT_TRUE(checkNewTestTexts(e));
    e.authorName = QStringLiteral("\u674E");
    const Status author = checkNewTestTexts(e);
    ASSERT_FALSE(author);
    EXPECT_TRUE(author.message().startsWith(QStringLiteral("The author name contains")))
        << author.message().toStdString();

    for (const char *accepted : {"t.QDB", "dir/t.qdb", "t.Qdb"})
        EXPECT_TRUE(checkNewTestPath(QLatin1String(accepted))) << accepted;
    for (const char *refused : {"t", "t.txt", "t.QDB.bak", "t.QDBX"})
        EXPECT_EQ(checkNewTestPath(QLatin1String(refused)).message(),
                  QStringLiteral("You must use the .QDB file extension"))
            << refused;
}
