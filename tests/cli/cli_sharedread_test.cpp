// velmora-cli reading a test while another program holds it and changes it:
// every listing is the test as it was at one moment, never an old text, a
// half-written question or damage that is not there.

#include "clirunner.h"
#include "database/opentest.h"
#include "database/questionops.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <thread>

using namespace velmora;
using namespace velmora::clitest;

namespace {

constexpr int kQuestions = 8;

// The text of question slot in generation gen; its length changes from one
// generation to the next, so that questions grow, move to the end, shrink
// in place and reuse the space others left.
QString TextOf(int slot, int gen)
{
    return QStringLiteral("Q%1 gen %2 ").arg(slot).arg(gen) + QString(((gen + slot) % 3) * 120, QLatin1Char('.'));
}

QuestionRecord Question(int slot, int gen)
{
    return testutil::MultipleChoice(TextOf(slot, gen), QStringLiteral("yes"), QStringLiteral("no"),
                                    QStringLiteral("maybe"), QStringLiteral("never"));
}

class CliSharedRead : public CliTest
{
};

TEST_F(CliSharedRead, ListingWhileAnotherProgramChangesTheTest)
{
    const QString file = path(QStringLiteral("shared.QDB"));
    {
        AppState maker;
        testutil::TestOptions options;
        options.adminPassword = QString::fromLatin1(kAdminPassword);
        options.proctorPassword = QString::fromLatin1(kProctorPassword);
        QList<QuestionRecord> questions;
        for (int slot = 0; slot < kQuestions; ++slot)
            questions.append(Question(slot, 0));
        ASSERT_TRUE(testutil::CreateTest(maker, file, questions, options));
        ASSERT_TRUE(closeTestFile(maker));
    }

    // The writer, as a copy of the program editing the test: generation by
    // generation it rewrites every question in slot order, and deletes the
    // last one and adds it again. Like a person editing, it pauses now and
    // then: a writer that never stops would keep any reader waiting, however
    // fast the reader is, and so would the test on a busy machine.
    AppState writer;
    ASSERT_TRUE(openTestFile(writer, file, OpenMode::LockForChange));
    std::atomic<bool> stop = false;
    std::atomic<int> generation = 0;
    std::atomic<bool> writerFailed = false;
    std::thread writing([&] {
        for (int gen = 1; !stop && !writerFailed; ++gen) {
            for (int slot = 0; slot < kQuestions - 1 && !writerFailed; ++slot) {
                writer.nCurQues = qint16(slot);
                writerFailed = !storeCurrentQuestion(writer, Question(slot, gen));
            }
            writer.nCurQues = kQuestions - 1;
            writerFailed = writerFailed || !removeCurrentQuestion(writer);
            writerFailed = writerFailed || !addQuestions(writer, {Question(kQuestions - 1, gen)});
            generation = gen;
            if (gen % 2 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    // The writer stops also when an assertion below ends the test early.
    const auto stopWriting = qScopeGuard([&] {
        stop = true;
        if (writing.joinable())
            writing.join();
    });

    static const QRegularExpression textPattern(QStringLiteral("^Q(\\d+) gen (\\d+) \\.*$"));
    int listings = 0;
    const int firstGeneration = generation;
    for (; listings < 12 || generation - firstGeneration < 3; ++listings) {
        if (listings >= 200)
            break;
        SCOPED_TRACE(testing::Message() << "listing " << listings);
        const CliResult listed = runAdmin({QStringLiteral("list"), file, QStringLiteral("--json")});
        ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        EXPECT_EQ(listed.err, QString());
        const QJsonArray questions =
            QJsonDocument::fromJson(listed.out.toUtf8()).object().value(QStringLiteral("questions")).toArray();
        // Questions 1 to 7 always, the eighth unless it was between deletion and addition.
        ASSERT_GE(questions.size(), kQuestions - 1) << listed.out.toStdString();
        QList<int> gens;
        for (const auto &value : questions) {
            const QJsonObject question = value.toObject();
            const auto match = textPattern.match(question.value(QStringLiteral("question")).toString());
            ASSERT_TRUE(match.hasMatch()) << question.value(QStringLiteral("question")).toString().toStdString();
            EXPECT_EQ(match.captured(1).toInt(), question.value(QStringLiteral("number")).toInt() - 1)
                << "the text belongs to another question";
            EXPECT_EQ(question.value(QStringLiteral("answer")).toString(), QStringLiteral("yes"));
            gens.append(match.captured(2).toInt());
        }
        // One moment of the test: the questions rewritten so far in this
        // generation, then the rest as the last one left them.
        for (qsizetype i = 1; i < gens.size(); ++i)
            EXPECT_TRUE(gens[i] == gens[0] || gens[i] == gens[0] - 1) << "generations " << gens.size();
        EXPECT_TRUE(std::is_sorted(gens.rbegin(), gens.rend()));
    }
    stop = true;
    writing.join();
    EXPECT_FALSE(writerFailed);
    EXPECT_GE(generation - firstGeneration, 3) << "the test was not changed while it was read";
    EXPECT_TRUE(closeTestFile(writer));
}

} // namespace
