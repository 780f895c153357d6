#include "access/gui/frmnewtest.h"

#include "access/newtest.h"
#include "base/appstate.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/fieldchecks.h"
#include "widgets/fonts.h"
#include "widgets/frmpassword.h"
#include "widgets/limitedtextedit.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"
#include "widgets/wrapradiobutton.h"

#include <QButtonGroup>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

namespace velmora {

namespace {

const QString kSaveTitle = QStringLiteral("New Test Filename");
const QString kSaveFilter = QStringLiteral("Question Database (*.QDB)|*.QDB");
const QString kSaveSuffix = QStringLiteral("QDB");

QFont labelFont()
{
    return namedFont(QStringLiteral("MS Sans Serif"), 9.75);
}

QFont boxFont()
{
    return namedFont(QStringLiteral("Times New Roman"), 11.25);
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, QRect rect,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = MakeNamed<QLabel>(parent, QLatin1String(name), caption);
    label->setGeometry(rect);
    label->setFont(labelFont());
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

QLineEdit *addLineBox(QWidget *parent, const QString &name, QRect rect, int maxLength)
{
    auto *box = MakeNamed<QLineEdit>(parent, name);
    box->setGeometry(rect);
    box->setFont(boxFont());
    box->setMaxLength(maxLength);
    return box;
}

QRadioButton *addOption(QWidget *parent, const char *name, const QString &caption, QRect rect)
{
    auto *option = MakeNamed<WrapRadioButton>(parent, QLatin1String(name), caption);
    option->setGeometry(rect);
    return option;
}

// A frame without border or caption that groups option buttons.
QFrame *addGroup(QWidget *parent, const char *name, QRect rect)
{
    auto *frame = MakeNamed<QFrame>(parent, QLatin1String(name));
    frame->setGeometry(rect);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

} // namespace

FrmNewTest::FrmNewTest(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmNewTest"));
    setWindowTitle(QStringLiteral("Create New Test"));
    setFixedSize(twipsSize(5790, 8880));
    setFormBackground(this);
    centerOverParentWhenShown(this);
    buildControls();
    wireChecks();
    Form_Load();
}

void FrmNewTest::buildControls()
{
    addLabel(this, "Label5", QStringLiteral("Test Name"), twipsRect(240, 240, 1215, 255));
    txtTestName = addLineBox(this, QStringLiteral("txtTestName"), twipsRect(1560, 240, 3975, 375), kTestNameWidth);
    addLabel(this, "Label7", QStringLiteral("Author Name"), twipsRect(240, 720, 1215, 255));
    txtAuthorName =
        addLineBox(this, QStringLiteral("txtAuthorName"), twipsRect(1560, 720, 3975, 375), kAuthorNameWidth);
    addLabel(this, "Label6", QStringLiteral("Test Description (optional)"), twipsRect(240, 1200, 2535, 255));
    txtTestDescrip = MakeNamed<LimitedTextEdit>(this, QStringLiteral("txtTestDescrip"), kTestDescripWidth);
    placeTwips(txtTestDescrip, 240, 1560, 5295, 1815);
    txtTestDescrip->setFont(boxFont());
    txtTestDescrip->setTabChangesFocus(true);

    addLabel(this, "Label1", QStringLiteral("Administrator Password"), twipsRect(360, 3720, 2175, 255));
    addLabel(this, "Label4", QStringLiteral("Confirm Administrator Password"), twipsRect(2880, 3480, 1935, 495));
    addLabel(this, "Label2", QStringLiteral("Proctor Password"), twipsRect(600, 4680, 1695, 255));
    addLabel(this, "Label3", QStringLiteral("Confirm Proctor Password"), twipsRect(2880, 4440, 1575, 495));
    for (int i = 0; i < 2; ++i) {
        const int left = i == 0 ? 480 : 2880;
        txtAdminPass[i] = addLineBox(this, QStringLiteral("txtAdminPass(%1)").arg(i), twipsRect(left, 3960, 1800, 375),
                                     kNewPasswordMaxLength);
        txtProctorPass[i] = addLineBox(this, QStringLiteral("txtProctorPass(%1)").arg(i),
                                       twipsRect(left, 4920, 1800, 375), kNewPasswordMaxLength);
        maskWithAsterisks(txtAdminPass[i]);
        maskWithAsterisks(txtProctorPass[i]);
    }

    addLabel(this, "Label10", QStringLiteral("What type of test will this be?"), twipsRect(240, 5400, 2655, 255));
    QFrame *typeFrame = addGroup(this, "fraTestType", twipsRect(120, 5640, 5295, 735));
    optMultiChoice = addOption(typeFrame, "optMultiChoice", QStringLiteral("Multiple Choice, including True/False"),
                               twipsRect(240, 240, 2200, 375));
    optWriteIn = addOption(typeFrame, "optWriteIn", QStringLiteral("Write-in answer, including fill-in-the-blank"),
                           twipsRect(2640, 240, 2200, 375));

    addLabel(this, "Label8", QStringLiteral("Can proctor set number of test questions?"),
             twipsRect(120, 6600, 3735, 255), Qt::AlignRight | Qt::AlignTop);
    optProctorYes = addOption(this, "optProctorYes", QStringLiteral("Yes"), twipsRect(360, 6960, 735, 255));
    optProctorNo = addOption(this, "optProctorNo", QStringLiteral("No"), twipsRect(1200, 6960, 615, 255));
    optProctorYes->setFont(labelFont());
    optProctorNo->setFont(labelFont());
    addLabel(this, "Label9", QStringLiteral("If not, what is the set number?"), twipsRect(1920, 6960, 2655, 255),
             Qt::AlignRight | Qt::AlignTop);
    txtProctorNumQues =
        addLineBox(this, QStringLiteral("txtProctorNumQues"), twipsRect(4680, 6960, 975, 375), kSetNumberMaxChars);
    txtProctorNumQues->setAlignment(Qt::AlignCenter);

    QFrame *scoringFrame = addGroup(this, "fraScoring", twipsRect(120, 7320, 5535, 855));
    addLabel(scoringFrame, "Label11", QStringLiteral("How can the proctor score a test?"),
             twipsRect(120, 120, 4335, 255));
    optProcPrint =
        addOption(scoringFrame, "optProcPrint", QStringLiteral("Printer or Screen"), twipsRect(240, 480, 1935, 255));
    optProcScreen =
        addOption(scoringFrame, "optProcScreen", QStringLiteral("Screen Only"), twipsRect(2280, 480, 1815, 255));
    optProcPrint->setFont(labelFont());
    optProcScreen->setFont(labelFont());

    btnCreateTest = new QPushButton(QStringLiteral("Create Test"), this);
    btnCreateTest->setObjectName(QStringLiteral("btnCreateTest"));
    placeTwips(btnCreateTest, 1800, 8280, 1215, 495);
    btnCreateTest->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    placeTwips(btnCancel, 3240, 8280, 1215, 495);
    // Enter presses the focused Cancel; elsewhere it presses Create Test.
    btnCancel->setAutoDefault(true);

    const QList<QWidget *> tabOrder = {txtTestName,     txtAuthorName,     txtTestDescrip,    txtAdminPass[0],
                                       txtAdminPass[1], txtProctorPass[0], txtProctorPass[1], optMultiChoice,
                                       optWriteIn,      optProctorYes,     optProctorNo,      txtProctorNumQues,
                                       optProcPrint,    optProcScreen,     btnCreateTest,     btnCancel};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // Each pair of options is one exclusive group; frames inside the window
    // would otherwise mix the window's own pair with theirs.
    for (const auto &[first, second] : {std::pair{optMultiChoice, optWriteIn}, std::pair{optProctorYes, optProctorNo},
                                        std::pair{optProcPrint, optProcScreen}}) {
        auto *group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
    }

    connect(optProctorYes, &QRadioButton::clicked, this, &FrmNewTest::optProctorYes_Click);
    connect(optProctorNo, &QRadioButton::clicked, this, &FrmNewTest::optProctorNo_Click);
    connect(btnCreateTest, &QPushButton::clicked, this, &FrmNewTest::btnCreateTest_Click);
    connect(btnCancel, &QPushButton::clicked, this, &FrmNewTest::btnCancel_Click);
}

void FrmNewTest::wireChecks()
{
    m_checks = new FieldChecks(this);
    m_checks->addCheck(txtTestName, [this](bool &cancel) { txtTestName_Validate(cancel); });
    m_checks->addCheck(txtAuthorName, [this](bool &cancel) { txtAuthorName_Validate(cancel); });
    for (int i = 0; i < 2; ++i) {
        m_checks->addCheck(txtAdminPass[i], [this, i](bool &cancel) { txtAdminPass_Validate(i, cancel); });
        m_checks->addCheck(txtProctorPass[i], [this, i](bool &cancel) { txtProctorPass_Validate(i, cancel); });
        m_checks->onLostFocus(txtAdminPass[i], [this, i] { txtAdminPass_LostFocus(i); });
        m_checks->onLostFocus(txtProctorPass[i], [this, i] { txtProctorPass_LostFocus(i); });
    }
    m_checks->addCheck(txtProctorNumQues, [this](bool &cancel) { txtProctorNumQues_Validate(cancel); });
    m_checks->addCheck(optMultiChoice, [this](bool &cancel) { optMultiChoice_Validate(cancel); });
    m_checks->addCheck(optProcPrint, [this](bool &cancel) { optProcPrint_Validate(cancel); });
    m_checks->onGotFocus(txtProctorNumQues, [this] { txtProctorNumQues_GotFocus(); });
    m_checks->onLostFocus(txtProctorNumQues, [this] { txtProctorNumQues_LostFocus(); });
    m_checks->setCausesValidation(btnCancel, false);
}

void FrmNewTest::Form_Load()
{
    optProctorYes->setChecked(true);
    txtProctorNumQues->setEnabled(false);
    txtTestName->setFocus();
}

void FrmNewTest::optProctorNo_Click()
{
    txtProctorNumQues->setEnabled(true);
    txtProctorNumQues->setFocus(Qt::OtherFocusReason);
}

void FrmNewTest::optProctorYes_Click()
{
    txtProctorNumQues->clear();
    txtProctorNumQues->setEnabled(false);
}

void FrmNewTest::txtProctorNumQues_GotFocus()
{
    // Going back to "Yes" from the number box must not be held up by its check.
    m_checks->setCausesValidation(optProctorYes, false);
}

void FrmNewTest::txtProctorNumQues_LostFocus()
{
    m_checks->setCausesValidation(optProctorYes, true);
}

void FrmNewTest::txtAdminPass_LostFocus(int index)
{
    if (index == 1 && !bolAdminPassMatch)
        txtAdminPass[0]->setFocus(Qt::OtherFocusReason);
}

void FrmNewTest::txtProctorPass_LostFocus(int index)
{
    if (index == 1 && !bolProctorPassMatch)
        txtProctorPass[0]->setFocus(Qt::OtherFocusReason);
}

QString FrmNewTest::descriptionText() const
{
    QString text = txtTestDescrip->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

NewTestEntries FrmNewTest::entries() const
{
    NewTestEntries entries;
    entries.testName = txtTestName->text();
    entries.authorName = txtAuthorName->text();
    entries.description = descriptionText();
    entries.adminPassword = txtAdminPass[0]->text();
    entries.adminConfirmation = txtAdminPass[1]->text();
    entries.proctorPassword = txtProctorPass[0]->text();
    entries.proctorConfirmation = txtProctorPass[1]->text();
    entries.fixedNumber = optProctorNo->isChecked();
    entries.setNumber = txtProctorNumQues->text();
    if (optMultiChoice->isChecked())
        entries.testType = TYPE_MULTI;
    else if (optWriteIn->isChecked())
        entries.testType = TYPE_WRITEIN;
    if (optProcPrint->isChecked())
        entries.scoring = ProctorScoring::PrinterOrScreen;
    else if (optProcScreen->isChecked())
        entries.scoring = ProctorScoring::ScreenOnly;
    return entries;
}

QWidget *FrmNewTest::controlOf(NewTestField field) const
{
    switch (field) {
    case NewTestField::TestName:
        return txtTestName;
    case NewTestField::AuthorName:
        return txtAuthorName;
    case NewTestField::Description:
        return txtTestDescrip;
    case NewTestField::AdminPassword:
        return txtAdminPass[0];
    case NewTestField::AdminConfirmation:
        return txtAdminPass[1];
    case NewTestField::ProctorPassword:
        return txtProctorPass[0];
    case NewTestField::ProctorConfirmation:
        return txtProctorPass[1];
    case NewTestField::SetNumber:
        return txtProctorNumQues;
    case NewTestField::TestType:
        return optMultiChoice;
    case NewTestField::Scoring:
        return optProcPrint;
    }
    return nullptr;
}

void FrmNewTest::noteCheckRun(NewTestField field, bool accepted)
{
    // A refused confirmation empties both boxes of its pair; leaving it then
    // sends the focus back to the password box.
    const auto note = [&](std::array<QLineEdit *, 2> &boxes, bool &match, NewTestField password,
                          NewTestField confirmation) {
        if (field != password && field != confirmation)
            return;
        match = accepted || field != confirmation;
        if (!match) {
            boxes[0]->clear();
            boxes[1]->clear();
        }
    };
    note(txtAdminPass, bolAdminPassMatch, NewTestField::AdminPassword, NewTestField::AdminConfirmation);
    note(txtProctorPass, bolProctorPassMatch, NewTestField::ProctorPassword, NewTestField::ProctorConfirmation);
}

void FrmNewTest::refuse(NewTestField field, const Status &status)
{
    noteCheckRun(field, false);
    Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void FrmNewTest::checkField(NewTestField field, bool &cancel)
{
    if (const Status status = checkNewTestField(entries(), field); !status) {
        refuse(field, status);
        cancel = true;
        return;
    }
    noteCheckRun(field, true);
}

void FrmNewTest::txtTestName_Validate(bool &cancel)
{
    checkField(NewTestField::TestName, cancel);
}

void FrmNewTest::txtAuthorName_Validate(bool &cancel)
{
    checkField(NewTestField::AuthorName, cancel);
}

void FrmNewTest::txtAdminPass_Validate(int index, bool &cancel)
{
    checkField(index == 0 ? NewTestField::AdminPassword : NewTestField::AdminConfirmation, cancel);
}

void FrmNewTest::txtProctorPass_Validate(int index, bool &cancel)
{
    checkField(index == 0 ? NewTestField::ProctorPassword : NewTestField::ProctorConfirmation, cancel);
}

void FrmNewTest::txtProctorNumQues_Validate(bool &cancel)
{
    checkField(NewTestField::SetNumber, cancel);
}

void FrmNewTest::optMultiChoice_Validate(bool &cancel)
{
    checkField(NewTestField::TestType, cancel);
}

void FrmNewTest::optProcPrint_Validate(bool &cancel)
{
    checkField(NewTestField::Scoring, cancel);
}

void FrmNewTest::btnCreateTest_Click()
{
    const NewTestEntries entered = entries();
    NewTestField bad = NewTestField::TestName;
    const Status checked = checkNewTestEntries(entered, &bad);
    // The checks that ran before the refusal (or all of them) passed.
    for (const NewTestField field : kNewTestFieldOrder) {
        if (!checked && field == bad)
            break;
        noteCheckRun(field, true);
    }
    if (!checked) {
        refuse(bad, checked);
        m_checks->setFocusTo(controlOf(bad));
        return;
    }

    const QString path = Dialogs::saveFile(this, kSaveTitle, kSaveFilter, kSaveSuffix);
    appState().strTestPath = path;
    if (path.isEmpty())
        return;
    if (const Status named = checkNewTestPath(path); !named) {
        Dialogs::message(this, named.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    if (createTestFileFromEntries(entered, path))
        accept();
}

bool FrmNewTest::createTestFileFromEntries(const NewTestEntries &entered, const QString &path)
{
    AppState &state = appState();
    TestHeader header;
    Status status = makeTestHeader(entered, QDate::currentDate(), state.rng, header);
    if (!status) {
        Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }

    // Nobody may have the chosen file open while it is replaced.
    status = lockTestForChange(state, path);
    if (status) {
        status = createTestFile(state, path, header);
        if (!status)
            unlockTest(state);
    }
    if (!status) {
        Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    return true;
}

void FrmNewTest::btnCancel_Click()
{
    reject();
}

} // namespace velmora
