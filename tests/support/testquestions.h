#pragma once

// The questions of the tests: one question of each kind, and the one
// generator of numbered question sets that every fixture builds its tests
// from. Question n of a set says its number, so a paper, key or scan can be
// matched back to it.

#include "base/appstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora::testutil {

inline QuestionRecord MultipleChoice(const QString &question, const QString &answer, const QString &d1,
                                     const QString &d2, const QString &d3, const QString &reference = {})
{
    QuestionRecord q;
    q.strQuestion = question;
    q.strAnswer = answer;
    q.strDistract1 = d1;
    q.strDistract2 = d2;
    q.strDistract3 = d3;
    q.strReference = reference;
    q.info.lngQuesFlags = QUES_MULTI;
    return q;
}

inline QuestionRecord TrueFalse(const QString &question, bool answer, const QString &reference = {})
{
    QuestionRecord q;
    q.strQuestion = question;
    q.strReference = reference;
    q.info.lngQuesFlags = QUES_TRUEFALSE | (answer ? QUES_TRUE : QUES_FALSE);
    return q;
}

inline QuestionRecord WriteIn(const QString &question, const QString &answer, const QString &reference = {})
{
    QuestionRecord q;
    q.strQuestion = question;
    q.strAnswer = answer;
    q.strReference = reference;
    q.info.lngQuesFlags = QUES_WRITEIN;
    return q;
}

// How NumberedQuestions makes question n (counted from 1). It is write-in
// when n is a multiple of writeInEvery, else True/False when n is a multiple
// of trueFalseEvery (true when n is also a multiple of twice that), else
// multiple choice; 0 leaves the kind out. In the texts %1 stands for n.
struct QuestionMix
{
    int writeInEvery = 0;
    int trueFalseEvery = 0;
    QString question = QStringLiteral("Question %1?");
    QString answer = QStringLiteral("right %1");
    QStringList distractors = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    QString writeInAnswer = QStringLiteral("answer %1");
    // Finishes question n once made (a longer text, a reference); none: as made.
    std::function<void(QuestionRecord &q, int n)> finish;
};

inline QList<QuestionRecord> NumberedQuestions(int count, const QuestionMix &mix = {})
{
    const auto every = [](int n, int period) { return period > 0 && n % period == 0; };
    const auto numbered = [](const QString &text, int n) {
        return text.contains(QLatin1String("%1")) ? text.arg(n) : text;
    };
    QList<QuestionRecord> questions;
    for (int n = 1; n <= count; ++n) {
        const QString text = numbered(mix.question, n);
        QuestionRecord q;
        if (every(n, mix.writeInEvery))
            q = WriteIn(text, numbered(mix.writeInAnswer, n));
        else if (every(n, mix.trueFalseEvery))
            q = TrueFalse(text, every(n, 2 * mix.trueFalseEvery));
        else
            q = MultipleChoice(text, numbered(mix.answer, n), numbered(mix.distractors.value(0), n),
                               numbered(mix.distractors.value(1), n), numbered(mix.distractors.value(2), n));
        if (mix.finish)
            mix.finish(q, n);
        questions << q;
    }
    return questions;
}

// Questions of every kind, named prefix: "<prefix> question n?", every
// writeInEvery-th write-in, every trueFalseEvery-th other one True/False.
inline QList<QuestionRecord> EveryKindQuestions(int count, const QString &prefix, int writeInEvery, int trueFalseEvery)
{
    QuestionMix mix;
    mix.writeInEvery = writeInEvery;
    mix.trueFalseEvery = trueFalseEvery;
    mix.question = prefix + QStringLiteral(" question %1?");
    return NumberedQuestions(count, mix);
}

// The papers' multiple-choice test: "Question n asks something", correct
// answer "Right n", distractors "Wrong n-1".."Wrong n-3"; every fifth
// question True/False, every third with a reference, every fourth long
// enough to wrap.
inline QList<QuestionRecord> MixedQuestions(int count)
{
    QuestionMix mix;
    mix.trueFalseEvery = 5;
    mix.question = QStringLiteral("Question %1 asks something");
    mix.answer = QStringLiteral("Right %1");
    mix.distractors = {QStringLiteral("Wrong %1-1"), QStringLiteral("Wrong %1-2"), QStringLiteral("Wrong %1-3")};
    mix.finish = [](QuestionRecord &q, int n) {
        if (n % 4 == 0)
            q.strQuestion += QStringLiteral(" at some length, so that its words do not fit on a single line of the "
                                            "printed paper and it has to be wrapped onto a second line or more");
        if (n % 3 == 0)
            q.strReference = QStringLiteral("Chapter %1, page %2").arg(n).arg(n * 7);
    };
    return NumberedQuestions(count, mix);
}

// The papers' write-in test: "Question n wants a written answer", answer
// "Answer n" (every second one long), every third with a reference.
inline QList<QuestionRecord> WriteInQuestions(int count)
{
    QuestionMix mix;
    mix.writeInEvery = 1;
    mix.question = QStringLiteral("Question %1 wants a written answer");
    mix.writeInAnswer = QStringLiteral("Answer %1");
    mix.finish = [](QuestionRecord &q, int n) {
        if (n % 2 == 0)
            q.strAnswer += QStringLiteral(" which goes on and on").repeated(10);
        if (n % 3 == 0)
            q.strReference = QStringLiteral("Source %1").arg(n);
    };
    return NumberedQuestions(count, mix);
}

} // namespace velmora::testutil
