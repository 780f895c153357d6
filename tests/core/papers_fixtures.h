#pragma once

// Reading the paper and key tests' questions back: every question of
// testutil::MixedQuestions and testutil::WriteInQuestions says its own number
// ("Question 7 ..."), the correct answer of question n is "Right n" and its
// distractors "Wrong n-1".."Wrong n-3", so a printed paper can be read back.

#include "tests/support/testutil.h"

#include <QList>
#include <QRegularExpression>

namespace velmora::papertest {

// The question number that a paper's question text names, 0 when none.
inline int NumberInQuestion(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+\\. Question (\\d+)\\b"));
    const QRegularExpressionMatch match = pattern.match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace velmora::papertest
