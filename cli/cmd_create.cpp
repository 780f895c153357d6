#include "access/newtest.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/passwordsource.h"
#include "database/testfile.h"
#include "database/testlock.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace velmora::cli {

namespace {

bool isPasswordField(NewTestField field)
{
    switch (field) {
    case NewTestField::AdminPassword:
    case NewTestField::AdminConfirmation:
    case NewTestField::ProctorPassword:
    case NewTestField::ProctorConfirmation:
        return true;
    default:
        return false;
    }
}

// The window's checks of its entries, in its order, for the entries given on
// the command line; the passwords are asked afterwards. An option value that
// names no choice of the window is refused where the window checks that
// choice.
Status checkOptionEntries(const NewTestEntries &entries, const Status &typeOption, const Status &scoringOption)
{
    for (const NewTestField field : kNewTestFieldOrder) {
        if (isPasswordField(field))
            continue;
        if (field == NewTestField::TestType && !typeOption)
            return typeOption;
        if (field == NewTestField::Scoring && !scoringOption)
            return scoringOption;
        if (Status status = checkNewTestField(entries, field); !status)
            return status;
    }
    return checkNewTestTexts(entries);
}

// The file name as the save dialog gives it: ".QDB" added to a name without
// an extension, any other extension refused; an existing file is not
// replaced.
Status checkPath(const QString &given, QString &path)
{
    path = given;
    if (QFileInfo(given).suffix().isEmpty())
        path += QStringLiteral(".QDB");
    if (Status status = checkNewTestPath(path); !status)
        return status;
    if (QFileInfo::exists(path)) {
        return Status::error(
            QStringLiteral("The file %1 already exists; choose another name.").arg(QDir::toNativeSeparators(path)));
    }
    return Status::ok();
}

// One password pair of the window (passwordField and its confirmation),
// asked twice and checked like its password and confirmation boxes. At the
// end of input a missing entry counts as empty. On a terminal a refused pair
// is asked again, up to three times.
Status askNewPassword(PasswordSource &source, Console &console, NewTestField passwordField, NewTestEntries &entries)
{
    const bool admin = passwordField == NewTestField::AdminPassword;
    const QString role = admin ? QStringLiteral("Administrator") : QStringLiteral("Proctor");
    const NewTestField confirmationField = admin ? NewTestField::AdminConfirmation : NewTestField::ProctorConfirmation;
    QString &password = admin ? entries.adminPassword : entries.proctorPassword;
    QString &confirmation = admin ? entries.adminConfirmation : entries.proctorConfirmation;
    Status result;
    for (int attempt = 0; attempt < source.attempts(); ++attempt) {
        if (attempt > 0)
            console.error(result.message());
        password.clear();
        confirmation.clear();
        const bool gotPassword = source.read(QStringLiteral("%1 password for the new test").arg(role), password);
        result = checkNewTestField(entries, passwordField);
        if (!gotPassword)
            return result;
        if (!result)
            continue;
        const bool gotConfirmation = source.read(QStringLiteral("Confirm the %1 password").arg(role), confirmation);
        result = checkNewTestField(entries, confirmationField);
        if (result || !gotConfirmation)
            return result;
    }
    return result;
}

} // namespace

int runCreate(const QStringList &args, Console &console)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a new, empty test with the checks of the New Test window. The Administrator and the Proctor "
        "password (4 to 15 characters each) are asked twice each on the terminal, or read from standard input "
        "with --password-stdin as four lines: Administrator, its confirmation, Proctor, its confirmation."));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The new test file; .QDB is added to a name without extension."));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Test name (at most 40 characters)."),
                                  QStringLiteral("N"));
    const QCommandLineOption author(QStringLiteral("author"), QStringLiteral("Author name (at most 40 characters)."),
                                    QStringLiteral("A"));
    const QCommandLineOption description(QStringLiteral("description"),
                                         QStringLiteral("Test description (optional, at most 250 characters)."),
                                         QStringLiteral("D"));
    const QCommandLineOption type(QStringLiteral("type"),
                                  QStringLiteral("multi (multiple choice, including True/False) or writein "
                                                 "(write-in answer, including fill-in-the-blank)."),
                                  QStringLiteral("multi|writein"));
    const QCommandLineOption fixedCount(QStringLiteral("fixed-count"),
                                        QStringLiteral("Proctors may not set the number of questions; they print "
                                                       "K questions (at least 1). Without it, proctors choose the "
                                                       "number."),
                                        QStringLiteral("K"));
    const QCommandLineOption scoring(QStringLiteral("proctor-scoring"),
                                     QStringLiteral("How proctors may score: printer (printer or screen) or screen "
                                                    "(screen only, the default)."),
                                     QStringLiteral("printer|screen"), QStringLiteral("screen"));
    const QCommandLineOption passwordStdin = passwordStdinOption();
    if (auto done = parseCommandLine(parser, {name, author, description, type, fixedCount, scoring, passwordStdin},
                                     args, console,
                                     QStringLiteral("create FILE --name N --author A [--description D] "
                                                    "--type multi|writein [--fixed-count K] "
                                                    "[--proctor-scoring printer|screen]"),
                                     1, 1))
        return *done;

    NewTestEntries entries;
    entries.testName = parser.value(name);
    entries.authorName = parser.value(author);
    entries.description = parser.value(description);
    entries.fixedNumber = parser.isSet(fixedCount);
    entries.setNumber = parser.value(fixedCount);
    Status typeOption;
    if (const QString typeText = parser.value(type); typeText == QLatin1String("multi"))
        entries.testType = TYPE_MULTI;
    else if (typeText == QLatin1String("writein"))
        entries.testType = TYPE_WRITEIN;
    else if (parser.isSet(type))
        typeOption = Status::error(QStringLiteral("Unknown test type \"%1\": use multi or writein.").arg(typeText));
    Status scoringOption;
    if (const QString scoringText = parser.value(scoring); scoringText == QLatin1String("printer"))
        entries.scoring = ProctorScoring::PrinterOrScreen;
    else if (scoringText == QLatin1String("screen"))
        entries.scoring = ProctorScoring::ScreenOnly;
    else
        scoringOption = Status::error(
            QStringLiteral("Unknown proctor scoring option \"%1\": use printer or screen.").arg(scoringText));

    if (Status status = checkOptionEntries(entries, typeOption, scoringOption); !status)
        return console.fail(status);
    QString path;
    if (Status status = checkPath(parser.positionalArguments().at(0), path); !status)
        return console.fail(status);

    PasswordSource source(console, parser.isSet(passwordStdin));
    if (QString unavailable; !source.available(unavailable))
        return console.fail(unavailable);
    for (const NewTestField field : {NewTestField::AdminPassword, NewTestField::ProctorPassword}) {
        if (Status status = askNewPassword(source, console, field, entries); !status)
            return console.fail(status);
    }

    AppState state;
    state.rng.reseedFromClock();
    TestHeader header;
    if (Status status = makeTestHeader(entries, QDate::currentDate(), state.rng, header); !status)
        return console.fail(status);
    if (Status status = lockTestForChange(state, path); !status)
        return console.fail(status);
    // The file may have appeared while the passwords were typed.
    if (Status status = checkPath(parser.positionalArguments().at(0), path); !status)
        return console.fail(status);
    if (Status status = createTestFile(state, path, header); !status)
        return console.fail(status);
    console.out() << "Created " << QDir::toNativeSeparators(path) << ".\n";
    return kExitOk;
}

} // namespace velmora::cli
