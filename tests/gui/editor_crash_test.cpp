// Crash safety of an editing session, tested as storage engines test it:
// every change the editor makes to the file is recorded, and the file is
// rebuilt as a crash after each of them (and in the middle of each write)
// would leave it on disk. Read back with the core reader, every question
// must be as it was before the step that was under way or as after it:
// never damaged, never pointing at overwritten bytes.

#include "database/writejournal.h"
#include "tests/gui/editor_fixture.h"
#include "tests/support/memoryfileaccess.h"

#include <iostream>

namespace velmora::test {
namespace {

using Files = MemoryFileAccess::Files;
// Every question of a file by slot, as text that tells records apart.
using Questions = QMap<int, QString>;

QString describe(const QuestionRecord &q)
{
    return QStringList{QString::number(q.info.lngQuesFlags), q.strQuestion, q.strAnswer, q.strDistract1,
                       q.strDistract2, q.strDistract3, q.strReference}
        .join(QLatin1Char('|'));
}

// Loads the test at path from files (undoing an interrupted change as a
// fresh start of the program would) and reads every question; a problem is
// returned in error.
Questions readBack(const Files &files, const QString &path, QString &error)
{
    MemoryFileAccess disk;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        disk.setFile(it.key(), it.value());
    AppState reader;
    reader.files = &disk;
    Questions questions;
    if (const Status loaded = loadTest(reader, path); !loaded) {
        error = loaded.message();
        return questions;
    }
    if (disk.contains(writeJournalPath(path)))
        error = QStringLiteral("the journal is still there after loading");
    int occupied = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (reader.lngQuesPos[slot] <= 0)
            continue;
        ++occupied;
        if (const Status read = ReadQuestion(reader, reader.lngQuesPos[slot]); !read) {
            error = QStringLiteral("question %1: %2").arg(slot + 1).arg(read.message());
            return questions;
        }
        questions.insert(slot, describe(reader.recQuestion));
    }
    if (occupied != reader.recHeader.nQuesCount)
        error = QStringLiteral("the header counts %1 questions, the index %2").arg(reader.recHeader.nQuesCount).arg(occupied);
    return questions;
}

class EditorCrash : public EditorTest
{
protected:
    void TearDown() override
    {
        appState().files = nullptr;
        EditorTest::TearDown();
    }

    void goTo(int number)
    {
        quesNum()->setText(QString::number(number));
        click(QStringLiteral("btnGoQues"));
    }
    void setQuestion(const QString &text) { box(QStringLiteral("txtQuestion"))->setPlainText(text); }
};

TEST_F(EditorCrash, EveryCrashPointLeavesEachQuestionAsBeforeOrAfterTheStepUnderWay)
{
    const QString path = createTest({testutil::MultipleChoice(QStringLiteral("One?"), QStringLiteral("1"),
                                                              QStringLiteral("a"), QStringLiteral("b"),
                                                              QStringLiteral("c")),
                                     testutil::MultipleChoice(QStringLiteral("Two?"), QStringLiteral("2"),
                                                              QStringLiteral("a"), QStringLiteral("b"),
                                                              QStringLiteral("c")),
                                     testutil::TrueFalse(QStringLiteral("Three is a number."), true),
                                     testutil::MultipleChoice(QStringLiteral("Four?"), QStringLiteral("4"),
                                                              QStringLiteral("a"), QStringLiteral("b"),
                                                              QStringLiteral("c"))});
    MemoryFileAccess memory;
    memory.setFile(path, fileBytes(path));
    const Files initial = memory.files();
    appState().files = &memory;
    openEditor();

    // The steps of the session, each ending with the editor's write of it.
    const QList<std::pair<const char *, std::function<void()>>> steps = {
        {"question 2 grows and moves to the end",
         [&] {
             goTo(2);
             setQuestion(QStringLiteral("Two, grown?") + QString(300, QLatin1Char('t')));
             goTo(1);
         }},
        {"question 1 grows into the space question 2 left",
         [&] {
             setQuestion(QStringLiteral("One, grown?") + QString(150, QLatin1Char('o')));
             goTo(3);
         }},
        {"question 3 shrinks in place",
         [&] {
             setQuestion(QStringLiteral("3."));
             goTo(4);
         }},
        {"question 4 is deleted",
         [&] {
             Dialogs::setNextAnswer(Dialogs::Answer::Yes);
             click(QStringLiteral("btnDelQues"));
         }},
        {"a new question takes slot 4",
         [&] {
             click(QStringLiteral("btnNewQues"));
             fillMultipleChoice(QStringLiteral("Five?"));
             click(QStringLiteral("btnSaveQues"));
         }},
        {"question 1 is rewritten in place with the same length",
         [&] {
             goTo(1);
             setQuestion(QStringLiteral("One, GROWN?") + QString(150, QLatin1Char('O')));
             goTo(2);
         }},
        {"question 2, no longer the last record, is deleted",
         [&] {
             Dialogs::setNextAnswer(Dialogs::Answer::Yes);
             click(QStringLiteral("btnDelQues"));
         }},
        {"a new question takes slot 2 and goes to the end, then the test is closed",
         [&] {
             click(QStringLiteral("btnNewQues"));
             fillMultipleChoice(QStringLiteral("Six, the last?") + QString(40, QLatin1Char('s')));
             editor()->close();
             const Status closed = closeTestFile(appState());
             EXPECT_TRUE(closed) << closed.message().toStdString();
         }},
    };

    QString error;
    QList<Questions> snapshots{readBack(initial, path, error)};
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QList<qsizetype> stepEnds{0};
    for (const auto &[name, run] : steps) {
        SCOPED_TRACE(name);
        run();
        ASSERT_TRUE(Dialogs::shown().size() <= 2 && Dialogs::pendingAnswers() == 0)
            << Dialogs::shownTexts().join('|').toStdString();
        stepEnds.append(memory.operations().size());
        snapshots.append(readBack(memory.files(), path, error));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_NE(snapshots.last(), snapshots.at(snapshots.size() - 2)) << "the step changed nothing";
    }
    // The session did what it was scripted to do.
    const Questions &last = snapshots.last();
    ASSERT_EQ(last.keys(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(last[0].contains(QStringLiteral("One, GROWN?")));
    EXPECT_TRUE(last[1].contains(QStringLiteral("Six, the last?")));
    EXPECT_TRUE(last[2].contains(QStringLiteral("|3.|")));
    EXPECT_TRUE(last[3].contains(QStringLiteral("Five?")));

    const QList<MemoryFileAccess::Operation> &ops = memory.operations();
    int replayed = 0;
    const auto check = [&](qsizetype count, qsizetype torn) {
        ++replayed;
        const auto step = std::upper_bound(stepEnds.begin(), stepEnds.end(), count) - stepEnds.begin() - 1;
        const Questions &before = snapshots.at(step);
        const Questions &after = snapshots.at(qMin<qsizetype>(step + 1, snapshots.size() - 1));
        QString problem;
        const Questions found = readBack(MemoryFileAccess::replay(initial, ops, count, torn), path, problem);
        const std::string where = QStringLiteral("crash after %1 of %2 writes%3, during \"%4\"")
                                      .arg(count)
                                      .arg(ops.size())
                                      .arg(torn >= 0 ? QStringLiteral(" and %1 bytes of the next").arg(torn) : QString())
                                      .arg(QString::fromUtf8(steps.at(qMin<qsizetype>(step, steps.size() - 1)).first))
                                      .toStdString();
        ASSERT_TRUE(problem.isEmpty()) << where << ": " << problem.toStdString();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const QString held = found.value(slot);
            EXPECT_TRUE(held == before.value(slot) || held == after.value(slot))
                << where << ": question " << slot + 1 << " reads \"" << held.left(60).toStdString() << "\"";
        }
    };
    for (qsizetype count = 0; count <= ops.size(); ++count) {
        check(count, -1);
        if (count < ops.size() && ops.at(count).kind == MemoryFileAccess::Operation::Kind::write) {
            const qsizetype size = ops.at(count).bytes.size();
            for (const qsizetype torn : {qsizetype(1), size / 2, size - 1}) {
                if (torn > 0 && torn < size)
                    check(count, torn);
            }
        }
    }
    std::cout << "[ crash points ] " << replayed << " replayed over " << ops.size() << " file operations\n";
}

} // namespace
} // namespace velmora::test
