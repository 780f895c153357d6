#include "database/questionops.h"

#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"

namespace velmora {

Status reserveNewSlot(AppState &state)
{
    if (state.recHeader.nQuesCount >= kMaxQuestions) {
        return Status::error(
            QStringLiteral("This test has reached the maximum allowed number of 1,000 questions."));
    }
    qint32 position = qdb::kFirstRecordPos;
    qint16 slot = 0;
    if (state.recHeader.nQuesCount > 0) {
        const qint16 current = state.nCurQues;
        FirstFreeSlot(state);
        slot = state.nCurQues;
        state.nCurQues = current;
        if (Status found = NextFreePosition(state, position); !found)
            return found;
    }
    state.nCurQues = slot;
    state.lngQuesPos[slot] = position;
    rebuildSortedPositions(state);
    state.lngStatus |= STAT_NEWQUES;
    state.recHeader.nQuesCount += 1;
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

Status addQuestions(AppState &state, const QList<QuestionRecord> &questions, QList<qint16> *added)
{
    // Records appended here lie past every record the file lists until the
    // header and index are written; a failure leaves them unlisted.
    const AppState before = state;
    const auto restore = [&](const Status &error) {
        state = before;
        return error;
    };
    QList<qint16> given;
    for (const QuestionRecord &question : questions) {
        if (Status s = reserveNewSlot(state); !s)
            return restore(s);
        state.lngStatus &= ~STAT_NEWQUES;
        state.recQuestion = question;
        if (Status s = setRecordLengths(state.recQuestion); !s)
            return restore(s);
        if (Status s = WriteQuestion(state, state.lngQuesPos[state.nCurQues]); !s)
            return restore(s);
        given.append(state.nCurQues);
    }
    if (Status s = storeHeaderAndIndex(state); !s)
        return restore(s);
    if (added)
        *added = given;
    return Status::ok();
}

} // namespace velmora
