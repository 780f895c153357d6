#include "access/passwords.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/passwordsource.h"
#include "database/qdbformat.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "papers/serial.h"
#include "papers/setnumber.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace velmora::cli {

namespace {

constexpr int kMinPassword = 4;
constexpr int kMaxPassword = 15;
constexpr int kMaxCountChars = 3;

// The entries of the new-test window that come from the command line.
struct NewTest
{
    QString path;
    TestHeader header;
};

// The window's checks of its fields, in its order, for the entries given on
// the command line; the passwords are asked afterwards.
Status CheckEntries(const QCommandLineParser &parser, const QCommandLineOption &name, const QCommandLineOption &author,
                    const QCommandLineOption &description, const QCommandLineOption &type,
                    const QCommandLineOption &fixedCount, const QCommandLineOption &scoring, NewTest &test)
{
    TestHeader &header = test.header;
    const QString nameText = parser.value(name);
    if (nameText.isEmpty())
        return Status::error(QStringLiteral("A test name is required"));
    if (nameText.size() > kTestNameWidth)
        return Status::error(QStringLiteral("The test name may have at most 40 characters."));
    const QString authorText = parser.value(author);
    if (authorText.isEmpty())
        return Status::error(QStringLiteral("An author's name is required"));
    if (authorText.size() > kAuthorNameWidth)
        return Status::error(QStringLiteral("The author's name may have at most 40 characters."));
    const QString descriptionText = parser.value(description);
    if (descriptionText.size() > kTestDescripWidth)
        return Status::error(QStringLiteral("The test description may have at most 250 characters."));
    header.strTestName = FixedWidth(nameText, kTestNameWidth);
    header.strAuthorName = FixedWidth(authorText, kAuthorNameWidth);
    header.strTestDescrip = FixedWidth(descriptionText, kTestDescripWidth);

    header.lngTestOptions = 0;
    header.nSetNumQues = 0;
    if (parser.isSet(fixedCount)) {
        const QString countText = parser.value(fixedCount);
        qint16 count = 0;
        if (countText.size() > kMaxCountChars || !ToInt16(countText, count))
            return Status::error(
                QStringLiteral("A number must be entered in the allowed number of proctor questions."));
        if (Status usable = CheckNewSetNumber(count); !usable)
            return usable;
        header.lngTestOptions |= OPT_FIXEDNUM;
        header.nSetNumQues = count;
    }

    if (!parser.isSet(type))
        return Status::error(QStringLiteral("You must select a test type."));
    const QString typeText = parser.value(type);
    if (typeText == QLatin1String("multi"))
        header.nTestType = TYPE_MULTI;
    else if (typeText == QLatin1String("writein"))
        header.nTestType = TYPE_WRITEIN;
    else
        return Status::error(QStringLiteral("Unknown test type \"%1\": use multi or writein.").arg(typeText));

    const QString scoringText = parser.value(scoring);
    if (scoringText == QLatin1String("printer"))
        header.lngTestOptions |= OPT_PROCPRINT;
    else if (scoringText != QLatin1String("screen"))
        return Status::error(
            QStringLiteral("Unknown proctor scoring option \"%1\": use printer or screen.").arg(scoringText));

    Status encodable;
    (void)qdb::encodeHeader(header, &encodable);
    return encodable;
}

// The file name as the save dialog gives it: ".QDB" added to a name without
// an extension, any other extension refused; an existing file is not
// replaced.
Status CheckPath(const QString &given, QString &path)
{
    const QFileInfo info(given);
    path = given;
    if (info.suffix().isEmpty())
        path += QStringLiteral(".QDB");
    else if (info.suffix().compare(QLatin1String("QDB"), Qt::CaseInsensitive) != 0)
        return Status::error(QStringLiteral("You must use the .QDB file extension"));
    if (QFileInfo::exists(path)) {
        return Status::error(
            QStringLiteral("The file %1 already exists; choose another name.").arg(QDir::toNativeSeparators(path)));
    }
    return Status::ok();
}

// One password pair of the window, asked twice and compared like its
// password and confirmation boxes. On a terminal a refused pair is asked
// again, up to three times.
Status AskNewPassword(PasswordSource &source, Console &console, const QString &role, QString &password)
{
    const QString tooShort = QStringLiteral("An %1 password of at least 4 characters must be created.").arg(role);
    Status result = Status::error(tooShort);
    for (int attempt = 0; attempt < source.attempts(); ++attempt) {
        if (attempt > 0)
            console.error(result.message());
        QString first;
        QString second;
        if (!source.read(QStringLiteral("%1 password for the new test").arg(role), first))
            return Status::error(tooShort);
        if (first.size() < kMinPassword) {
            result = Status::error(tooShort);
            continue;
        }
        if (first.size() > kMaxPassword) {
            result = Status::error(QStringLiteral("A password may have at most 15 characters."));
            continue;
        }
        if (Status storable = CheckPasswordStorable(first, role); !storable) {
            result = storable;
            continue;
        }
        if (!source.read(QStringLiteral("Confirm the %1 password").arg(role), second))
            return Status::error(QStringLiteral("%1 passwords do not match.").arg(role));
        if (second != first) {
            result = Status::error(QStringLiteral("%1 passwords do not match.").arg(role));
            continue;
        }
        password = first;
        return Status::ok();
    }
    return result;
}

Status EncodeBoth(AppState &state, const QString &admin, const QString &proctor, TestHeader &header)
{
    StoredPassword stored;
    if (Status status = EncodePassword(admin, kAdminKey, state.rng, stored); !status)
        return status;
    header.nAdminPassCode = stored.code;
    header.strAdminPass = stored.field;
    if (Status status = EncodePassword(proctor, kProctorKey, state.rng, stored); !status)
        return status;
    header.nProctorPassCode = stored.code;
    header.strProctorPass = stored.field;
    return Status::ok();
}

} // namespace

int RunCreate(const QStringList &args, Console &console)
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
    const QCommandLineOption passwordStdin = PasswordStdinOption();
    if (auto done = ParseCommandLine(parser, {name, author, description, type, fixedCount, scoring, passwordStdin},
                                     args, console,
                                     QStringLiteral("create FILE --name N --author A [--description D] "
                                                    "--type multi|writein [--fixed-count K] "
                                                    "[--proctor-scoring printer|screen]"),
                                     1, 1))
        return *done;

    NewTest test;
    if (Status status = CheckEntries(parser, name, author, description, type, fixedCount, scoring, test); !status)
        return console.fail(status);
    if (Status status = CheckPath(parser.positionalArguments().at(0), test.path); !status)
        return console.fail(status);

    PasswordSource source(console, parser.isSet(passwordStdin));
    if (QString unavailable; !source.available(unavailable))
        return console.fail(unavailable);
    QString admin;
    QString proctor;
    if (Status status = AskNewPassword(source, console, QStringLiteral("Administrator"), admin); !status)
        return console.fail(status);
    if (Status status = AskNewPassword(source, console, QStringLiteral("Proctor"), proctor); !status)
        return console.fail(status);

    AppState state;
    state.rng.reseedFromClock();
    test.header.dtCreated = OleDateFromDate(QDate::currentDate());
    if (Status status = EncodeBoth(state, admin, proctor, test.header); !status)
        return console.fail(status);
    if (Status status = LockTestForChange(state, test.path); !status)
        return console.fail(status);
    // The file may have appeared while the passwords were typed.
    if (Status status = CheckPath(parser.positionalArguments().at(0), test.path); !status)
        return console.fail(status);
    if (Status status = CreateTestFile(state, test.path, test.header); !status)
        return console.fail(status);
    console.out() << "Created " << QDir::toNativeSeparators(test.path) << ".\n";
    return kExitOk;
}

} // namespace velmora::cli
