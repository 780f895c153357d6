#pragma once

#include "base/appstate.h"
#include "base/status.h"

#include <QString>

namespace velmora::bench {

// Passwords of every fixture test.
inline const QString kAdminPassword = QStringLiteral("admin");
inline const QString kProctorPassword = QStringLiteral("proctor");

enum class FixtureKind {
    Mixed,   // multiple choice (two in three) and True-False questions
    WriteIn, // write-in questions
};

// Writes a test of count questions at path through the core store, placing
// the records as the question editor does. Question texts have 100 to 600
// characters, answers 5 to 80, and one question in three has a reference of
// 10 to 80 characters. The same seed gives the same file.
Status CreateFixtureTest(const QString &path, FixtureKind kind, int count, quint32 seed);

// The fixture files of the benchmarks, in one folder.
struct FixtureSet
{
    QString mixed1000;   // 1,000 questions, multiple choice and True-False
    QString writeIn1000; // 1,000 write-in questions
    QString mixed40;     // 40 questions: a 40 of 40 draw rejects most candidates
};

Status CreateFixtureSet(const QString &folder, FixtureSet &set);

} // namespace velmora::bench
