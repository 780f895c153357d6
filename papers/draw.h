#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <array>
#include <functional>

namespace velmora {

// One question as the draw hands it to its caller. recQuestion of the state
// holds the question's record, read from its position.
struct DrawnQuestion
{
    int position = 0;  // paper position 1..count
    qint16 number = 0; // question number 1..1000
    // nChoiceOrder[i] for letter position i = 1..4 (a..d) is the answer slot
    // shown there (1 = correct answer). Index 0 unused; all 0 unless QUES_MULTI.
    std::array<qint16, 5> nChoiceOrder{};

    // letter position (1..4) that shows the correct answer, 0 when none.
    int correctChoice() const;
};

using DrawWork = std::function<Status(const DrawnQuestion &drawn, const QuestionRecord &question)>;

// The draw sequence of a paper: resets and reseeds state.rng with seed, then
// for each position draws a question number until it names an occupied slot
// not yet on the paper, reads the record, draws the choice order of a
// multiple-choice question and hands the question to work before drawing the
// next. count must lie in 1..the number of occupied slots; otherwise, or when
// a read or work fails, the error is returned. A damaged slot (isSlotDamaged)
// is drawn like any occupied slot, so that a serial number keeps its
// questions, and fails the draw when it is drawn.
Status SelectQuestions(AppState &state, qint16 seed, qint16 count, const DrawWork &work);

// Reads the question of a slot (0-based) for a draw; question stays valid
// until the next read.
using SlotReader = std::function<Status(int slot, const QuestionRecord *&question)>;

// The same draw on generator rng over the index positions, reading questions
// with read; SelectQuestions is this on the loaded test.
Status drawQuestions(Rng &rng, const PositionTable &positions, const SlotReader &read, qint16 seed, qint16 count,
                     const DrawWork &work);

} // namespace velmora
