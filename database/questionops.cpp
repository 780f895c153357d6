#include "database/questionops.h"

#include "database/fileaccess.h"
#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"

#include <limits>

namespace velmora {

namespace {

const QString kNothingWritten = QStringLiteral("Cancelled; nothing was written.");

// Gives the record at position the lowest free slot (slot 0 in an empty
// test) as a new question and raises the count.
void takeFreeSlot(AppState &state, qint32 position)
{
    qint16 slot = 0;
    if (state.recHeader.nQuesCount > 0) {
        const qint16 current = state.nCurQues;
        FirstFreeSlot(state);
        slot = state.nCurQues;
        state.nCurQues = current;
    }
    state.nCurQues = slot;
    state.lngQuesPos[slot] = position;
    rebuildSortedPositions(state);
    state.lngStatus |= STAT_NEWQUES;
    state.recHeader.nQuesCount += 1;
}

Status fullTest()
{
    return Status::error(QStringLiteral("This test has reached the maximum allowed number of 1,000 questions."));
}

} // namespace

Status reserveNewSlot(AppState &state)
{
    if (state.recHeader.nQuesCount >= kMaxQuestions)
        return fullTest();
    qint32 position = qdb::kFirstRecordPos;
    if (state.recHeader.nQuesCount > 0) {
        if (Status found = NextFreePosition(state, position); !found)
            return found;
    }
    takeFreeSlot(state, position);
    return Status::ok();
}

void releaseNewSlot(AppState &state)
{
    state.lngStatus &= ~STAT_NEWQUES;
    state.recHeader.nQuesCount -= 1;
    if (state.nCurQues >= 0 && state.nCurQues < kSlotCount)
        state.lngQuesPos[state.nCurQues] = 0;
    rebuildSortedPositions(state);
}

Status storeCurrentQuestion(AppState &state, const QuestionRecord &question)
{
    const AppState before = state;
    const auto restore = [&](const Status &error) {
        state = before;
        return error;
    };
    state.recQuestion = question;
    if (Status s = setRecordLengths(state.recQuestion); !s)
        return restore(s);
    if (state.hasStatus(STAT_NEWQUES)) {
        // The position was reserved when the question was started.
        state.lngStatus &= ~STAT_NEWQUES;
    } else if (!FitsInPlace(state)) {
        qint32 position = 0;
        if (Status s = NextFreePosition(state, position); !s)
            return restore(s);
        state.lngQuesPos[state.nCurQues] = position;
        rebuildSortedPositions(state);
    }
    if (Status s = storeQuestionWithIndex(state, state.lngQuesPos[state.nCurQues]); !s)
        return restore(s);
    return Status::ok();
}

Status removeCurrentQuestion(AppState &state)
{
    const AppState before = state;
    state.lngQuesPos[state.nCurQues] = 0;
    rebuildSortedPositions(state);
    state.recHeader.nQuesCount -= 1;
    if (Status s = storeHeaderAndIndex(state); !s) {
        state = before;
        return s;
    }
    return Status::ok();
}

Status addQuestions(AppState &state, const QList<QuestionRecord> &questions, QList<qint16> *added,
                    const Progress &progress)
{
    const AppState before = state;
    const auto restore = [&](const Status &error) {
        state = before;
        return error;
    };
    const int total = int(questions.size());
    QList<FileRegion> records;
    QList<qint16> given;
    // Each record goes where the last one prepared ends, as it would once
    // written (NextFreePosition reads only what the file already holds).
    qint64 position = qdb::kFirstRecordPos;
    if (state.recHeader.nQuesCount > 0 && total > 0) {
        qint32 next = 0;
        if (Status s = NextFreePosition(state, next); !s)
            return restore(s);
        position = next;
    }
    for (int i = 0; i < total; ++i) {
        if (stopAsked(progress, i, total))
            return restore(Status::cancelled(kNothingWritten));
        if (state.recHeader.nQuesCount >= kMaxQuestions)
            return restore(fullTest());
        if (position > std::numeric_limits<qint32>::max()) {
            return restore(Status::error(
                fileErrorMessage(state.strTestPath, QStringLiteral("the file has reached its largest possible size"))));
        }
        takeFreeSlot(state, qint32(position));
        state.lngStatus &= ~STAT_NEWQUES;
        state.recQuestion = questions[i];
        if (Status s = setRecordLengths(state.recQuestion); !s)
            return restore(s);
        QByteArray record;
        if (Status s = encodeQuestion(state, qint32(position), record); !s)
            return restore(s);
        records.append({position, record});
        given.append(state.nCurQues);
        position += state.recQuestion.info.nRecordLen + qdb::kAppendGap;
    }
    if (stopAsked(progress, total, total))
        return restore(Status::cancelled(kNothingWritten));
    if (Status s = storeRecordsWithIndex(state, records); !s)
        return restore(s);
    if (added)
        *added = given;
    return Status::ok();
}

} // namespace velmora
