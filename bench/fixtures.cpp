#include "bench/fixtures.h"

#include "bench/textgen.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

#include <QDir>

namespace velmora::bench {

namespace {

QString Answer(TextGenerator &text)
{
    return text.sentence(text.between(5, 80));
}

QuestionRecord MakeQuestion(TextGenerator &text, FixtureKind kind)
{
    const QString question = text.sentence(text.between(100, 600), QLatin1Char('?'));
    const QString reference = text.chance(1, 3) ? text.sentence(text.between(10, 80)) : QString();
    if (kind == FixtureKind::WriteIn)
        return testutil::WriteIn(question, Answer(text), reference);
    if (text.chance(1, 3))
        return testutil::TrueFalse(question, text.chance(1, 2), reference);
    // Arguments are evaluated in an unspecified order: draw the answers first
    // so that the file is the same with every compiler.
    const QString answer = Answer(text);
    const QString d1 = Answer(text);
    const QString d2 = Answer(text);
    const QString d3 = Answer(text);
    return testutil::MultipleChoice(question, answer, d1, d2, d3, reference);
}

} // namespace

Status CreateFixtureTest(const QString &path, FixtureKind kind, int count, quint32 seed)
{
    TextGenerator text(seed);
    QList<QuestionRecord> questions;
    questions.reserve(count);
    for (int i = 0; i < count; ++i)
        questions << MakeQuestion(text, kind);

    testutil::TestOptions options;
    options.adminPassword = kAdminPassword;
    options.proctorPassword = kProctorPassword;
    options.testName =
        kind == FixtureKind::WriteIn ? QStringLiteral("Write-in %1").arg(count) : QStringLiteral("Mixed %1").arg(count);
    options.testType = kind == FixtureKind::WriteIn ? TYPE_WRITEIN : TYPE_MULTI;

    AppState state;
    state.rng.setState(seed);
    Status status = testutil::CreateTest(state, path, questions, options);
    if (status)
        status = closeTestFile(state);
    return status;
}

Status CreateFixtureSet(const QString &folder, FixtureSet &set)
{
    const QDir dir(folder);
    FixtureSet made;
    made.mixed1000 = dir.filePath(QStringLiteral("mixed1000.qdb"));
    made.writeIn1000 = dir.filePath(QStringLiteral("writein1000.qdb"));
    made.mixed40 = dir.filePath(QStringLiteral("mixed40.qdb"));
    if (Status s = CreateFixtureTest(made.mixed1000, FixtureKind::Mixed, 1000, 1000); !s)
        return s;
    if (Status s = CreateFixtureTest(made.writeIn1000, FixtureKind::WriteIn, 1000, 4000); !s)
        return s;
    if (Status s = CreateFixtureTest(made.mixed40, FixtureKind::Mixed, 40, 40); !s)
        return s;
    set = made;
    return Status::ok();
}

} // namespace velmora::bench
