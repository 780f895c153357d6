#include "papers/draw.h"

#include "base/counttext.h"
#include "database/store.h"
#include "papers/serial.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int kQuestionRange = 1000;
constexpr int kChoices = 4;

} // namespace

int DrawnQuestion::correctChoice() const
{
    for (int i = 1; i <= kChoices; ++i) {
        if (nChoiceOrder[i] == 1)
            return i;
    }
    return 0;
}

Status SelectQuestions(AppState &state, qint16 seed, qint16 count, const DrawWork &work)
{
    return drawQuestions(
        state.rng, state.lngQuesPos,
        [&state](int slot, const QuestionRecord *&question) {
            if (Status s = readSlot(state, slot); !s)
                return s;
            question = &state.recQuestion;
            return Status::ok();
        },
        seed, count, work);
}

Status drawQuestions(Rng &rng, const PositionTable &positions, const SlotReader &read, qint16 seed, qint16 count,
                     const DrawWork &work)
{
    const auto occupied = std::count_if(positions.begin(), positions.end(), [](qint32 p) { return p > 0; });
    if (count < 1 || count > occupied) {
        return Status::error(
            QStringLiteral("A paper of %1 cannot be drawn from a test with %2.")
                .arg(countText(count, QStringLiteral("question")), countText(occupied, QStringLiteral("question"))));
    }

    rng.reset();
    rng.reseed(double(seed));
    QList<qint16> picked(count + 1, 0);
    for (int k = 1; k <= count; ++k) {
        qint16 q = 0;
        do {
            q = qint16(rng.draw(kQuestionRange));
        } while (IsInArray(q, picked) || positions[q - 1] <= 0);
        picked[k] = q;

        const QuestionRecord *question = nullptr;
        if (Status s = read(q - 1, question); !s)
            return s;

        DrawnQuestion drawn;
        drawn.position = k;
        drawn.number = q;
        if (question->info.lngQuesFlags & QUES_MULTI) {
            QList<qint16> order(kChoices + 1, 0);
            for (int i = 1; i <= kChoices; ++i) {
                qint16 c = 0;
                do {
                    c = qint16(rng.draw(kChoices));
                } while (IsInArray(c, order));
                order[i] = c;
                drawn.nChoiceOrder[i] = c;
            }
        }
        if (work) {
            if (Status s = work(drawn, *question); !s)
                return s;
        }
    }
    return Status::ok();
}

} // namespace velmora
