#pragma once

#include "app/status.h"
#include "papers/keyentries.h"

#include <QList>
#include <QString>

namespace velmora {

// One paper position as graded.
struct GradedPosition
{
    KeyEntry key;
    QString given;       // the letter given, upper case; empty for "-"
    bool graded = false; // a letter question (multiple choice or True-False)
    bool right = false;
};

struct Grade
{
    QList<GradedPosition> positions;
    int right = 0;
    int total = 0; // letter questions on the paper
};

// Grades answers, one character per paper position: A-D for multiple choice,
// A or B for True-False, "-" for a write-in or unanswered position, letter
// case aside. A wrong length or character is refused.
Status gradeAnswers(const QList<KeyEntry> &key, const QString &answers, Grade &grade);

} // namespace velmora
