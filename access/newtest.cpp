#include "access/newtest.h"

#include "access/passwords.h"
#include "base/numbertext.h"
#include "database/qdbformat.h"
#include "database/setnumber.h"
#include "database/testfile.h"

#include <QFileInfo>

namespace velmora {

namespace {

const QString kAdminRole = QStringLiteral("Administrator");
const QString kProctorRole = QStringLiteral("Proctor");
const QString kTestFileSuffix = QStringLiteral("QDB");

Status checkRequiredName(const QString &text, const QString &missing, const QString &tooLong, int width)
{
    if (text.isEmpty())
        return Status::error(missing);
    if (text.size() > width)
        return Status::error(tooLong);
    return Status::ok();
}

Status checkPassword(const QString &password, const QString &role)
{
    if (password.size() < kNewPasswordMinLength)
        return Status::error(QStringLiteral("An %1 password of at least 4 characters must be created.").arg(role));
    if (password.size() > kNewPasswordMaxLength)
        return Status::error(QStringLiteral("A password may have at most 15 characters."));
    return checkPasswordStorable(password, role);
}

Status checkConfirmation(const QString &password, const QString &confirmation, const QString &role)
{
    if (confirmation != password)
        return Status::error(QStringLiteral("%1 passwords do not match.").arg(role));
    return Status::ok();
}

Status checkSetNumber(const NewTestEntries &entries)
{
    if (!entries.fixedNumber)
        return Status::ok();
    qint16 number = 0;
    if (entries.setNumber.size() > kSetNumberMaxChars || !toInt16(entries.setNumber, number))
        return Status::error(QStringLiteral("A number must be entered in the allowed number of proctor questions."));
    return checkNewSetNumber(number);
}

// The header of the entries without the passwords.
TestHeader headerOf(const NewTestEntries &entries, const QDate &today)
{
    qint16 setNumber = 0;
    if (entries.fixedNumber)
        (void)toInt16(entries.setNumber, setNumber);
    TestHeader header;
    header.strTestName = fixedWidth(entries.testName, kTestNameWidth);
    header.strTestDescrip = fixedWidth(entries.description, kTestDescripWidth);
    header.strAuthorName = fixedWidth(entries.authorName, kAuthorNameWidth);
    header.dtCreated = oleDateFromDate(today);
    header.lngTestOptions = (entries.fixedNumber ? OPT_FIXEDNUM : 0) |
                            (entries.scoring == ProctorScoring::PrinterOrScreen ? OPT_PROCPRINT : 0);
    header.nSetNumQues = setNumber;
    header.nTestType = entries.testType;
    header.nQuesCount = 0;
    header.nLastPrintNum = 0;
    return header;
}

} // namespace

Status checkNewTestField(const NewTestEntries &entries, NewTestField field)
{
    switch (field) {
    case NewTestField::TestName:
        return checkRequiredName(entries.testName, QStringLiteral("A test name is required"),
                                 QStringLiteral("The test name may have at most 40 characters."), kTestNameWidth);
    case NewTestField::AuthorName:
        return checkRequiredName(entries.authorName, QStringLiteral("An author's name is required"),
                                 QStringLiteral("The author's name may have at most 40 characters."), kAuthorNameWidth);
    case NewTestField::Description:
        if (entries.description.size() > kTestDescripWidth)
            return Status::error(QStringLiteral("The test description may have at most 250 characters."));
        return Status::ok();
    case NewTestField::AdminPassword:
        return checkPassword(entries.adminPassword, kAdminRole);
    case NewTestField::AdminConfirmation:
        return checkConfirmation(entries.adminPassword, entries.adminConfirmation, kAdminRole);
    case NewTestField::ProctorPassword:
        return checkPassword(entries.proctorPassword, kProctorRole);
    case NewTestField::ProctorConfirmation:
        return checkConfirmation(entries.proctorPassword, entries.proctorConfirmation, kProctorRole);
    case NewTestField::SetNumber:
        return checkSetNumber(entries);
    case NewTestField::TestType:
        if (entries.testType != TYPE_MULTI && entries.testType != TYPE_WRITEIN)
            return Status::error(QStringLiteral("You must select a test type."));
        return Status::ok();
    case NewTestField::Scoring:
        if (entries.scoring == ProctorScoring::NotChosen)
            return Status::error(QStringLiteral("You must choose the proctor scoring option."));
        return Status::ok();
    }
    return Status::ok();
}

Status checkNewTestEntries(const NewTestEntries &entries, NewTestField *badField)
{
    for (const NewTestField field : kNewTestFieldOrder) {
        if (Status status = checkNewTestField(entries, field); !status) {
            if (badField)
                *badField = field;
            return status;
        }
    }
    return Status::ok();
}

Status checkNewTestTexts(const NewTestEntries &entries)
{
    Status storable;
    (void)qdb::encodeHeader(headerOf(entries, QDate()), &storable);
    return storable;
}

Status checkNewTestPath(const QString &path)
{
    if (QFileInfo(path).suffix().compare(kTestFileSuffix, Qt::CaseInsensitive) != 0)
        return Status::error(QStringLiteral("You must use the .QDB file extension"));
    return Status::ok();
}

Status makeTestHeader(const NewTestEntries &entries, const QDate &today, Rng &rng, TestHeader &header)
{
    StoredPassword admin;
    StoredPassword proctor;
    if (Status status = EncodePassword(entries.adminPassword, kAdminKey, rng, admin); !status)
        return status;
    if (Status status = EncodePassword(entries.proctorPassword, kProctorKey, rng, proctor); !status)
        return status;
    TestHeader made = headerOf(entries, today);
    made.nAdminPassCode = admin.code;
    made.strAdminPass = admin.field;
    made.nProctorPassCode = proctor.code;
    made.strProctorPass = proctor.field;
    header = made;
    return Status::ok();
}

} // namespace velmora
