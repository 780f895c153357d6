#pragma once

// Helpers for tests that need real test files.
//
//   QTemporaryDir dir;
//   AppState state;
//   ASSERT_TRUE(testutil::CreateTest(state, dir.filePath("t.qdb"),
//       {testutil::MultipleChoice("2+2?", "4", "3", "5", "22"),
//        testutil::TrueFalse("The sky is blue.", true),
//        testutil::WriteIn("Capital of France?", "Paris", "Atlas p. 3")}));
//   // the test is now loaded in state (STAT_CREATED | STAT_LOADED), its
//   // header and index are in the file; closeTestFile(state) unloads it.
//
// Everything goes through the real core procedures (createTestFile,
// computeRecordLengths, FirstFreeSlot, NextFreePosition, WriteQuestion,
// storeHeaderAndIndex), placing records the way the question editor does, so
// the files are exactly what the program writes; the questions come from
// testquestions.h (NumberedQuestions for whole sets). TestOptions sets the
// passwords (default admin "admin", proctor "proctor"), the name and the type.
// state.files may point at another FileAccess before the call.

#include "access/passwords.h"
#include "base/appstate.h"
#include "database/questionops.h"
#include "database/store.h"
#include "database/testfile.h"
#include "tests/support/testquestions.h"

#include <QDate>
#include <QFile>
#include <QList>

namespace velmora::testutil {

struct TestOptions
{
    QString adminPassword = QStringLiteral("admin");
    QString proctorPassword = QStringLiteral("proctor");
    QString testName = QStringLiteral("Sample test");
    QString description = QStringLiteral("A test made by the test helpers");
    QString author = QStringLiteral("Test Author");
    qint16 testType = TYPE_MULTI;
    qint32 testOptions = 0;
    qint16 setNumQues = 0;
    QDate created = QDate(2024, 3, 1);
};

// Sets the seven length fields of q from its texts.
inline Status SetLengths(QuestionRecord &q)
{
    return setRecordLengths(q);
}

inline TestHeader MakeHeader(AppState &state, const TestOptions &options = {})
{
    TestHeader h;
    StoredPassword admin;
    StoredPassword proctor;
    (void)EncodePassword(options.adminPassword, kAdminKey, state.rng, admin);
    (void)EncodePassword(options.proctorPassword, kProctorKey, state.rng, proctor);
    h.nAdminPassCode = admin.code;
    h.strAdminPass = admin.field;
    h.nProctorPassCode = proctor.code;
    h.strProctorPass = proctor.field;
    h.strTestName = fixedWidth(options.testName, kTestNameWidth);
    h.strTestDescrip = fixedWidth(options.description, kTestDescripWidth);
    h.strAuthorName = fixedWidth(options.author, kAuthorNameWidth);
    h.dtCreated = oleDateFromDate(options.created);
    h.lngTestOptions = options.testOptions;
    h.nSetNumQues = options.setNumQues;
    h.nTestType = options.testType;
    return h;
}

// Adds q to the loaded test as the program adds a new question
// (addQuestions). On success nCurQues is the new question's slot.
inline Status AddQuestion(AppState &state, const QuestionRecord &q)
{
    return addQuestions(state, {q});
}

// Creates a test at path (see the top of this file) and adds the questions.
inline Status CreateTest(AppState &state, const QString &path, const QList<QuestionRecord> &questions = {},
                         const TestOptions &options = {})
{
    if (Status s = createTestFile(state, path, MakeHeader(state, options)); !s)
        return s;
    return addQuestions(state, questions);
}

// The whole content of a file on disk (empty when it cannot be read).
inline QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace velmora::testutil
