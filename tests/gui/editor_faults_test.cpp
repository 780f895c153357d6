// The question editor and the main window when a file operation fails: for
// every failure point of Save, leaving an edited question, Delete followed by
// closing, and Exit or closing the main window, the user is told which file
// failed, the program stays consistent, the file never shows a damaged record
// or an index entry without its record, and a retry stores everything.

#include "app/gui/frmmain.h"
#include "tests/gui/editor_fixture.h"
#include "tests/support/faultyfileaccess.h"

#include <QDir>
#include <algorithm>
#include <iostream>
#include <optional>

namespace velmora::test {
namespace {

constexpr int kMaxPoints = 100;

// What a slot of the file may hold after an operation: its question text
// before or after the change (an empty text: no question in the slot).
struct SlotVersions
{
    QString before;
    QString after;
};

class EditorFaults : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        appState().files = &files;
    }
    void TearDown() override
    {
        main.reset();
        appState().files = nullptr;
        EditorTest::TearDown();
    }

    void closeEditorQuietly()
    {
        if (m_editor) {
            m_editor->hide();
            m_editor.reset();
        }
    }

    QStringList messagesNaming(const QString &path) const
    {
        QStringList texts;
        for (const Dialogs::Shown &s : Dialogs::shown()) {
            EXPECT_EQ(s.title, QStringLiteral("Velmora"));
            if (s.text.contains(QDir::toNativeSeparators(path)))
                texts << s.text;
        }
        return texts;
    }

    // The program's state agrees with itself: the count matches the index,
    // the sorted list is the sorted index, no two slots share a position.
    static void expectConsistent()
    {
        const AppState &s = appState();
        EXPECT_TRUE(s.hasStatus(STAT_LOADED));
        const auto occupied = std::count_if(s.lngQuesPos.begin(), s.lngQuesPos.end(), [](qint32 p) { return p > 0; });
        EXPECT_EQ(occupied, s.recHeader.nQuesCount);
        PositionTable sorted = s.lngQuesPos;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, s.lngSortedPos);
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end(), [](qint32 a, qint32 b) { return a > 0 && a == b; }),
                  sorted.end());
    }

    // The file read back by the core reader: every slot holds one of its
    // allowed versions and nothing else is indexed.
    static void expectFileHolds(const QString &path, const QMap<int, SlotVersions> &versions)
    {
        AppState reader;
        const Status loaded = loadTest(reader, path);
        ASSERT_TRUE(loaded) << loaded.message().toStdString();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const SlotVersions allowed = versions.value(slot);
            QString found;
            if (reader.lngQuesPos[slot] > 0) {
                const Status read = ReadQuestion(reader, reader.lngQuesPos[slot]);
                ASSERT_TRUE(read) << "slot " << slot << ": " << read.message().toStdString();
                found = reader.recQuestion.strQuestion;
            }
            EXPECT_TRUE(found == allowed.before || found == allowed.after)
                << "slot " << slot << " holds \"" << found.toStdString() << "\"";
        }
    }

    // Runs act at every failure point: prepare() brings a fresh copy of the
    // test to the moment before the operation, act() runs it with the n-th
    // file operation failing, check(hit) looks at what it left. Returns the
    // number of failure points.
    int walk(const std::function<void()> &prepare, const std::function<void()> &act,
             const std::function<void(bool hit)> &check)
    {
        int points = 0;
        for (int n = 1; n < kMaxPoints; ++n) {
            SCOPED_TRACE(testing::Message() << "failure point " << n);
            closeEditorQuietly();
            main.reset();
            appState() = AppState{};
            appState().files = &files;
            files.disarm();
            prepare();
            Dialogs::clear();
            files.arm(n);
            act();
            files.disarm();
            const bool hit = files.hit();
            SCOPED_TRACE(files.log().join(QStringLiteral(" | ")).toStdString());
            check(hit);
            EXPECT_EQ(Dialogs::pendingAnswers(), 0);
            if (!hit)
                return points;
            ++points;
        }
        ADD_FAILURE() << "the operation never completed";
        return points;
    }

    static void report(const char *operation, int points)
    {
        std::cout << "[ failure points ] " << operation << ": " << points << '\n';
    }

    static QString longText(const QString &start) { return start + QString(400, QLatin1Char('x')); }

    FaultyFileAccess files;
    std::optional<FrmMain> main;
};

// Save: the record is written and flushed before the header and the index
// that point at it, and the bytes are those of a save without faults.
TEST_F(EditorFaults, SaveWritesRecordHeaderAndIndexAsOneJournaledChange)
{
    const QString path = createTest(threeQuestions());
    appState().files = &files;
    openEditor();
    box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("One, changed?"));
    files.arm(0);
    click(QStringLiteral("btnSaveQues"));
    const QStringList log = files.log();
    const auto at = [&log](const QString &what) { return log.indexOf(what); };
    const qsizetype journal = at(QStringLiteral("commit editor.qdb.journal"));
    const qsizetype record = at(QStringLiteral("write %1 at 4885").arg(18 + 13 + 1 + 1 + 1 + 1));
    const qsizetype header = at(QStringLiteral("write 394 at 5"));
    const qsizetype index = at(QStringLiteral("write 4000 at 885"));
    const qsizetype flush = log.indexOf(QStringLiteral("flush"), index);
    const qsizetype removed = at(QStringLiteral("remove editor.qdb.journal"));
    ASSERT_GE(journal, 0) << log.join(QStringLiteral(" | ")).toStdString();
    // The replaced bytes are safe in the journal before the test is touched;
    // the journal goes once everything has reached the disk.
    EXPECT_LT(journal, record);
    EXPECT_LT(record, header);
    EXPECT_LT(header, index);
    EXPECT_LT(index, flush);
    EXPECT_EQ(removed, log.size() - 1);
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    expectFileHolds(path, {{0, {QStringLiteral("One, changed?"), {}}},
                           {1, {QStringLiteral("Two?"), {}}},
                           {2, {QStringLiteral("Three?"), {}}}});
}

TEST_F(EditorFaults, SaveAndLeavingAtEveryFailurePoint)
{
    QString path;
    const struct
    {
        const char *name;
        QList<QuestionRecord> questions;
        int slot;       // the slot edited or added
        QString before; // its question text before ("" when new)
        std::function<void()> edit;
        QString after;
    } cases[] = {
        {"changed question rewritten in place", threeQuestions(), 0, QStringLiteral("One?"),
         [this] { box(QStringLiteral("txtQuestion"))->setPlainText(QStringLiteral("One again?")); },
         QStringLiteral("One again?")},
        {"changed question moved to the end", threeQuestions(), 0, QStringLiteral("One?"),
         [this] { box(QStringLiteral("txtQuestion"))->setPlainText(longText(QStringLiteral("Q"))); },
         longText(QStringLiteral("Q"))},
        {"new question appended", threeQuestions(), 3, QString(),
         [this] {
             click(QStringLiteral("btnNewQues"));
             fillMultipleChoice(QStringLiteral("Four?"));
         },
         QStringLiteral("Four?")},
        {"first question of an empty test",
         {},
         0,
         QString(),
         [this] { fillMultipleChoice(QStringLiteral("First?")); },
         QStringLiteral("First?")},
    };
    const struct
    {
        const char *name;
        const char *button;
    } ways[] = {{"Save", "btnSaveQues"}, {"leaving with First", "btnFirstQues"}};

    for (const auto &way : ways) {
        int points = 0;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            QMap<int, SlotVersions> untouched;
            for (int slot = 0; slot < c.questions.size(); ++slot)
                untouched.insert(slot, {c.questions[slot].strQuestion, c.questions[slot].strQuestion});
            QMap<int, SlotVersions> changed = untouched;
            changed[c.slot] = {c.before, c.after};
            const bool save = QString::fromLatin1(way.button) == QLatin1String("btnSaveQues");

            points += walk(
                [&] {
                    path = createTest(c.questions);
                    appState().files = &files;
                    openEditor();
                    c.edit();
                },
                [&] { click(QString::fromLatin1(way.button)); },
                [&](bool hit) {
                    const QStringList named = messagesNaming(path);
                    const bool stored = !edited();
                    if (hit) {
                        EXPECT_FALSE(named.isEmpty()) << "the failure was not reported";
                    } else {
                        EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join('|').toStdString();
                        EXPECT_TRUE(stored);
                    }
                    expectConsistent();
                    // Whatever failed, the file shows each question before or after the change.
                    expectFileHolds(path, changed);
                    if (save && stored) {
                        // Reported saved: the file shows the new version.
                        QMap<int, SlotVersions> saved = changed;
                        saved[c.slot] = {c.after, c.after};
                        expectFileHolds(path, saved);
                    }
                    if (!stored) {
                        // The edits are still on screen; trying again stores them.
                        EXPECT_EQ(text(QStringLiteral("txtQuestion")), c.after);
                        Dialogs::clear();
                        click(QString::fromLatin1(way.button));
                        EXPECT_TRUE(Dialogs::shown().isEmpty()) << Dialogs::shownTexts().join('|').toStdString();
                        EXPECT_FALSE(edited());
                    }
                    closeEditorQuietly();
                    const Status closed = closeTestFile(appState());
                    ASSERT_TRUE(closed) << closed.message().toStdString();
                    QMap<int, SlotVersions> final = changed;
                    final[c.slot] = {c.after, c.after};
                    expectFileHolds(path, final);
                });
        }
        report(way.name, points);
    }
}

TEST_F(EditorFaults, DeleteThenCloseAtEveryFailurePoint)
{
    QString path;
    bool deleteRefused = false;
    const int points = walk(
        [&] {
            path = createTest(threeQuestions());
            appState().files = &files;
            main.emplace();
            openEditor();
            click(QStringLiteral("btnNextQues")); // question 2
        },
        [&] {
            Dialogs::setNextAnswer(Dialogs::Answer::Yes);
            click(QStringLiteral("btnDelQues"));
            deleteRefused = appState().lngQuesPos[1] > 0;
            editor()->close();
            main->CloseTest();
        },
        [&](bool hit) {
            const QStringList named = messagesNaming(path);
            EXPECT_EQ(hit, !named.isEmpty()) << Dialogs::shownTexts().join('|').toStdString();
            EXPECT_TRUE(!deleteRefused || hit);
            const QMap<int, SlotVersions> deleted = {{0, {QStringLiteral("One?"), QStringLiteral("One?")}},
                                                     {1, {QStringLiteral("Two?"), QString()}},
                                                     {2, {QStringLiteral("Three?"), QStringLiteral("Three?")}}};
            expectFileHolds(path, deleted);
            if (appState().hasStatus(STAT_LOADED)) {
                // The close failed: the state is as the editor left it, and closing again stores it.
                expectConsistent();
                EXPECT_EQ(appState().lngQuesPos[1] > 0, deleteRefused);
                EXPECT_EQ(appState().recHeader.nQuesCount, deleteRefused ? 3 : 2);
                main->CloseTest();
                EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
            }
            // A refused Delete keeps the question, in the file as on screen.
            const QString second = deleteRefused ? QStringLiteral("Two?") : QString();
            expectFileHolds(path, {{0, {QStringLiteral("One?"), {}}},
                                   {1, {second, second}},
                                   {2, {QStringLiteral("Three?"), {}}}});
        });
    report("Delete followed by close", points);
}

TEST_F(EditorFaults, ExitAndClosingTheWindowAtEveryFailurePoint)
{
    QString path;
    const struct
    {
        const char *name;
        std::function<void(FrmMain &)> end;
    } endings[] = {
        {"Exit", [](FrmMain &m) { m.mnuExit_Click(); }},
        {"closing the main window", [](FrmMain &m) { m.close(); }},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.name);
        int exits = 0;
        const int points = walk(
            [&] {
                path = createTest(threeQuestions());
                appState().files = &files;
                main.emplace();
                main->setExitHandler([&exits] { ++exits; });
                main->show();
                // A question added and left: its record is in the file, the index only in memory.
                openEditor();
                click(QStringLiteral("btnNewQues"));
                fillMultipleChoice(QStringLiteral("Four?"));
                editor()->close();
                ASSERT_FALSE(editor()->isVisible());
                exits = 0;
            },
            [&] {
                // Should writing back fail, the user keeps the program open.
                Dialogs::setNextAnswer(Dialogs::Answer::No);
                ending.end(*main);
            },
            [&](bool hit) {
                const QStringList named = messagesNaming(path);
                if (!hit)
                    Dialogs::clear(); // the No meant for a failed write-back was not needed
                const QMap<int, SlotVersions> added = {{0, {QStringLiteral("One?"), QStringLiteral("One?")}},
                                                       {1, {QStringLiteral("Two?"), QStringLiteral("Two?")}},
                                                       {2, {QStringLiteral("Three?"), QStringLiteral("Three?")}},
                                                       {3, {QString(), QStringLiteral("Four?")}}};
                expectFileHolds(path, added);
                if (hit) {
                    ASSERT_FALSE(named.isEmpty());
                    EXPECT_TRUE(appState().hasStatus(STAT_LOADED));
                    EXPECT_EQ(appState().recHeader.nQuesCount, 4);
                    expectConsistent();
                    EXPECT_EQ(exits, 0);
                    ending.end(*main);
                }
                EXPECT_FALSE(appState().hasStatus(STAT_LOADED));
                if (QString::fromLatin1(ending.name) == QLatin1String("Exit")) {
                    EXPECT_EQ(exits, 1);
                }
                expectFileHolds(path, {{0, {QStringLiteral("One?"), {}}},
                                       {1, {QStringLiteral("Two?"), {}}},
                                       {2, {QStringLiteral("Three?"), {}}},
                                       {3, {QStringLiteral("Four?"), {}}}});
            });
        report(ending.name, points);
    }
}

} // namespace
} // namespace velmora::test
