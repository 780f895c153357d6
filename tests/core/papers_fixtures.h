#pragma once

// Test files for the paper and key tests: every question says its own number
// ("Question 7 ..."), the correct answer of question n is "Right n" and its
// distractors "Wrong n-1".."Wrong n-3", so a printed paper can be read back.

#include "tests/support/testutil.h"

#include <QList>
#include <QRegularExpression>

namespace velmora::papertest {

// A mixed multiple-choice test: multiple-choice and True/False questions,
// some with references, some long enough to wrap.
inline QList<QuestionRecord> MixedQuestions(int count)
{
    QList<QuestionRecord> questions;
    for (int n = 1; n <= count; ++n) {
        QString text = QStringLiteral("Question %1 asks something").arg(n);
        if (n % 4 == 0)
            text += QStringLiteral(" at some length, so that its words do not fit on a single line of the "
                                   "printed paper and it has to be wrapped onto a second line or more");
        const QString reference = n % 3 == 0 ? QStringLiteral("Chapter %1, page %2").arg(n).arg(n * 7) : QString();
        if (n % 5 == 0) {
            questions << testutil::TrueFalse(text, n % 10 == 0, reference);
        } else {
            questions << testutil::MultipleChoice(
                text, QStringLiteral("Right %1").arg(n), QStringLiteral("Wrong %1-1").arg(n),
                QStringLiteral("Wrong %1-2").arg(n), QStringLiteral("Wrong %1-3").arg(n), reference);
        }
    }
    return questions;
}

inline QList<QuestionRecord> WriteInQuestions(int count)
{
    QList<QuestionRecord> questions;
    for (int n = 1; n <= count; ++n) {
        QString answer = QStringLiteral("Answer %1").arg(n);
        if (n % 2 == 0)
            answer += QStringLiteral(" which goes on and on").repeated(10);
        questions << testutil::WriteIn(QStringLiteral("Question %1 wants a written answer").arg(n), answer,
                                       n % 3 == 0 ? QStringLiteral("Source %1").arg(n) : QString());
    }
    return questions;
}

// The question number that a paper's question text names, 0 when none.
inline int NumberInQuestion(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+\\. Question (\\d+)\\b"));
    const QRegularExpressionMatch match = pattern.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace velmora::papertest
