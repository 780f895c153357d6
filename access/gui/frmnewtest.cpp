#include "access/gui/frmnewtest.h"

#include "access/passwords.h"
#include "app/appstate.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "papers/serial.h"
#include "papers/setnumber.h"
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
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

namespace velmora {

namespace {

constexpr int kNameLength = 40;
constexpr int kDescripLength = 250;
constexpr int kPasswordLength = 15;
constexpr int kMinPasswordLength = 4;
constexpr int kNumQuesLength = 3;

const QString kSaveTitle = QStringLiteral("New Test Filename");
const QString kSaveFilter = QStringLiteral("Question Database (*.QDB)|*.QDB");
const QString kSaveSuffix = QStringLiteral("QDB");

QFont labelFont()
{
    return NamedFont(QStringLiteral("MS Sans Serif"), 9.75);
}

QFont boxFont()
{
    return NamedFont(QStringLiteral("Times New Roman"), 11.25);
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
    setFixedSize(TwipsSize(5790, 8880));
    SetFormBackground(this);
    CenterOverParentWhenShown(this);
    buildControls();
    wireChecks();
    Form_Load();
}

void FrmNewTest::buildControls()
{
    addLabel(this, "Label5", QStringLiteral("Test Name"), TwipsRect(240, 240, 1215, 255));
    txtTestName = addLineBox(this, QStringLiteral("txtTestName"), TwipsRect(1560, 240, 3975, 375), kNameLength);
    addLabel(this, "Label7", QStringLiteral("Author Name"), TwipsRect(240, 720, 1215, 255));
    txtAuthorName = addLineBox(this, QStringLiteral("txtAuthorName"), TwipsRect(1560, 720, 3975, 375), kNameLength);
    addLabel(this, "Label6", QStringLiteral("Test Description (optional)"), TwipsRect(240, 1200, 2535, 255));
    txtTestDescrip = MakeNamed<LimitedTextEdit>(this, QStringLiteral("txtTestDescrip"), kDescripLength);
    PlaceTwips(txtTestDescrip, 240, 1560, 5295, 1815);
    txtTestDescrip->setFont(boxFont());
    txtTestDescrip->setTabChangesFocus(true);

    addLabel(this, "Label1", QStringLiteral("Administrator Password"), TwipsRect(360, 3720, 2175, 255));
    addLabel(this, "Label4", QStringLiteral("Confirm Administrator Password"), TwipsRect(2880, 3480, 1935, 495));
    addLabel(this, "Label2", QStringLiteral("Proctor Password"), TwipsRect(600, 4680, 1695, 255));
    addLabel(this, "Label3", QStringLiteral("Confirm Proctor Password"), TwipsRect(2880, 4440, 1575, 495));
    for (int i = 0; i < 2; ++i) {
        const int left = i == 0 ? 480 : 2880;
        txtAdminPass[i] = addLineBox(this, QStringLiteral("txtAdminPass(%1)").arg(i), TwipsRect(left, 3960, 1800, 375),
                                     kPasswordLength);
        txtProctorPass[i] = addLineBox(this, QStringLiteral("txtProctorPass(%1)").arg(i),
                                       TwipsRect(left, 4920, 1800, 375), kPasswordLength);
        MaskWithAsterisks(txtAdminPass[i]);
        MaskWithAsterisks(txtProctorPass[i]);
    }

    addLabel(this, "Label10", QStringLiteral("What type of test will this be?"), TwipsRect(240, 5400, 2655, 255));
    QFrame *typeFrame = addGroup(this, "fraTestType", TwipsRect(120, 5640, 5295, 735));
    optMultiChoice = addOption(typeFrame, "optMultiChoice", QStringLiteral("Multiple Choice, including True/False"),
                               TwipsRect(240, 240, 2200, 375));
    optWriteIn = addOption(typeFrame, "optWriteIn", QStringLiteral("Write-in answer, including fill-in-the-blank"),
                           TwipsRect(2640, 240, 2200, 375));

    addLabel(this, "Label8", QStringLiteral("Can proctor set number of test questions?"),
             TwipsRect(120, 6600, 3735, 255), Qt::AlignRight | Qt::AlignTop);
    optProctorYes = addOption(this, "optProctorYes", QStringLiteral("Yes"), TwipsRect(360, 6960, 735, 255));
    optProctorNo = addOption(this, "optProctorNo", QStringLiteral("No"), TwipsRect(1200, 6960, 615, 255));
    optProctorYes->setFont(labelFont());
    optProctorNo->setFont(labelFont());
    addLabel(this, "Label9", QStringLiteral("If not, what is the set number?"), TwipsRect(1920, 6960, 2655, 255),
             Qt::AlignRight | Qt::AlignTop);
    txtProctorNumQues =
        addLineBox(this, QStringLiteral("txtProctorNumQues"), TwipsRect(4680, 6960, 975, 375), kNumQuesLength);
    txtProctorNumQues->setAlignment(Qt::AlignCenter);

    QFrame *scoringFrame = addGroup(this, "fraScoring", TwipsRect(120, 7320, 5535, 855));
    addLabel(scoringFrame, "Label11", QStringLiteral("How can the proctor score a test?"),
             TwipsRect(120, 120, 4335, 255));
    optProcPrint =
        addOption(scoringFrame, "optProcPrint", QStringLiteral("Printer or Screen"), TwipsRect(240, 480, 1935, 255));
    optProcScreen =
        addOption(scoringFrame, "optProcScreen", QStringLiteral("Screen Only"), TwipsRect(2280, 480, 1815, 255));
    optProcPrint->setFont(labelFont());
    optProcScreen->setFont(labelFont());

    btnCreateTest = new QPushButton(QStringLiteral("Create Test"), this);
    btnCreateTest->setObjectName(QStringLiteral("btnCreateTest"));
    PlaceTwips(btnCreateTest, 1800, 8280, 1215, 495);
    btnCreateTest->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    PlaceTwips(btnCancel, 3240, 8280, 1215, 495);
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

namespace {

void refuse(QWidget *window, const QString &message, bool &cancel)
{
    Dialogs::message(window, message, Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    cancel = true;
}

// The check of one box of a password pair: box 0 needs the minimum length
// and characters a test file can hold, box 1 must repeat box 0 exactly; a
// refused repetition empties both. which names the password in messages.
void checkPasswordPair(QWidget *window, const std::array<QLineEdit *, 2> &boxes, int index, bool &match,
                       const QString &which, const QString &tooShort, const QString &mismatch, bool &cancel)
{
    match = true;
    if (index == 0) {
        if (boxes[0]->text().size() < kMinPasswordLength)
            refuse(window, tooShort, cancel);
        else if (const Status storable = CheckPasswordStorable(boxes[0]->text(), which); !storable)
            refuse(window, storable.message(), cancel);
        return;
    }
    if (boxes[1]->text() != boxes[0]->text()) {
        boxes[0]->clear();
        boxes[1]->clear();
        match = false;
        refuse(window, mismatch, cancel);
    }
}

} // namespace

void FrmNewTest::txtTestName_Validate(bool &cancel)
{
    if (txtTestName->text().isEmpty())
        refuse(this, QStringLiteral("A test name is required"), cancel);
}

void FrmNewTest::txtAuthorName_Validate(bool &cancel)
{
    if (txtAuthorName->text().isEmpty())
        refuse(this, QStringLiteral("An author's name is required"), cancel);
}

void FrmNewTest::txtAdminPass_Validate(int index, bool &cancel)
{
    checkPasswordPair(this, txtAdminPass, index, bolAdminPassMatch, QStringLiteral("Administrator"),
                      QStringLiteral("An Administrator password of at least 4 characters must be created."),
                      QStringLiteral("Administrator passwords do not match."), cancel);
}

void FrmNewTest::txtProctorPass_Validate(int index, bool &cancel)
{
    checkPasswordPair(this, txtProctorPass, index, bolProctorPassMatch, QStringLiteral("Proctor"),
                      QStringLiteral("An Proctor password of at least 4 characters must be created."),
                      QStringLiteral("Proctor passwords do not match."), cancel);
}

void FrmNewTest::txtProctorNumQues_Validate(bool &cancel)
{
    if (!txtProctorNumQues->isEnabled())
        return;
    qint16 number = 0;
    if (!ToInt16(txtProctorNumQues->text(), number))
        refuse(this, QStringLiteral("A number must be entered in the allowed number of proctor questions."), cancel);
    else if (const Status usable = CheckNewSetNumber(number); !usable)
        refuse(this, usable.message(), cancel);
}

void FrmNewTest::optMultiChoice_Validate(bool &cancel)
{
    if (!optMultiChoice->isChecked() && !optWriteIn->isChecked())
        refuse(this, QStringLiteral("You must select a test type."), cancel);
}

void FrmNewTest::optProcPrint_Validate(bool &cancel)
{
    if (!optProcPrint->isChecked() && !optProcScreen->isChecked())
        refuse(this, QStringLiteral("You must choose the proctor scoring option."), cancel);
}

void FrmNewTest::btnCreateTest_Click()
{
    const QList<QWidget *> order = {txtTestName,       txtAuthorName,     txtAdminPass[0],
                                    txtAdminPass[1],   txtProctorPass[0], txtProctorPass[1],
                                    txtProctorNumQues, optMultiChoice,    optProcPrint};
    if (!m_checks->runInOrder(order))
        return;

    const QString path = Dialogs::saveFile(this, kSaveTitle, kSaveFilter, kSaveSuffix);
    appState().strTestPath = path;
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(kSaveSuffix, Qt::CaseInsensitive) != 0) {
        Dialogs::message(this, QStringLiteral("You must use the .QDB file extension"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Critical);
        return;
    }
    if (CreateTestFileFromEntries(path))
        accept();
}

bool FrmNewTest::CreateTestFileFromEntries(const QString &path)
{
    AppState &state = appState();
    StoredPassword admin;
    StoredPassword proctor;
    Status status = EncodePassword(txtAdminPass[0]->text(), kAdminKey, state.rng, admin);
    if (status)
        status = EncodePassword(txtProctorPass[0]->text(), kProctorKey, state.rng, proctor);
    if (!status) {
        Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }

    const bool fixedNumber = optProctorNo->isChecked();
    qint16 setNumber = 0;
    if (fixedNumber)
        (void)ToInt16(txtProctorNumQues->text(), setNumber);

    TestHeader header;
    header.nAdminPassCode = admin.code;
    header.strAdminPass = admin.field;
    header.nProctorPassCode = proctor.code;
    header.strProctorPass = proctor.field;
    header.strTestName = FixedWidth(txtTestName->text(), kTestNameWidth);
    header.strTestDescrip = FixedWidth(descriptionText(), kTestDescripWidth);
    header.strAuthorName = FixedWidth(txtAuthorName->text(), kAuthorNameWidth);
    header.dtCreated = OleDateFromDate(QDate::currentDate());
    header.lngTestOptions = (fixedNumber ? OPT_FIXEDNUM : 0) | (optProcPrint->isChecked() ? OPT_PROCPRINT : 0);
    header.nSetNumQues = fixedNumber ? setNumber : qint16(0);
    header.nTestType = optMultiChoice->isChecked() ? TYPE_MULTI : TYPE_WRITEIN;
    header.nQuesCount = 0;
    header.nLastPrintNum = 0;

    // Nobody may have the chosen file open while it is replaced.
    status = LockTestForChange(state, path);
    if (status) {
        status = CreateTestFile(state, path, header);
        if (!status)
            UnlockTest(state);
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
