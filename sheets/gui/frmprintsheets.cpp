#include "sheets/gui/frmprintsheets.h"

#include "base/appstate.h"
#include "base/counttext.h"
#include "base/numbertext.h"
#include "database/setnumber.h"
#include "papers/gui/jobsender.h"
#include "papers/gui/papercommands.h"
#include "papers/keyentries.h"
#include "papers/layout.h"
#include "papers/paperset.h"
#include "sheets/gui/sheetcommands.h"
#include "sheets/sheetpayload.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/windowstyle.h"
#include "widgets/workprogress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int kCopiesLength = 5;
constexpr int kQuestionsLength = 3;

QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = MakeNamed<QLineEdit>(parent, QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

QStringList serialTexts(const QList<Serial> &papers)
{
    QStringList texts;
    for (const Serial &paper : papers)
        texts << serialText(paper.seed, paper.count);
    return texts;
}

} // namespace

FrmPrintSheets::FrmPrintSheets(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmPrintSheets"));
    setWindowTitle(QStringLiteral("Print Answer Sheets"));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    const AppState &state = appState();

    optSerial =
        MakeNamed<QRadioButton>(this, QStringLiteral("optSerial"), QStringLiteral("The paper with the serial number:"));
    txtSerial = makeBox(this, "txtSerial", 10);
    optClassSet = MakeNamed<QRadioButton>(this, QStringLiteral("optClassSet"), QStringLiteral("A new class set"));
    txtQuestions = makeBox(this, "txtQuestions", kQuestionsLength);
    txtCopies = makeBox(this, "txtCopies", kCopiesLength);
    txtCopies->setText(QStringLiteral("1"));
    chkWithPapers =
        MakeNamed<QCheckBox>(this, QStringLiteral("chkWithPapers"), QStringLiteral("Each test paper before its sheet"));
    chkWithPapers->setChecked(true);
    spnStudentDigits = MakeNamed<QSpinBox>(this, QStringLiteral("spnStudentDigits"));
    spnStudentDigits->setRange(0, kMaxStudentDigits);
    spnStudentDigits->setValue(kDefaultStudentDigits);
    optPrinter = MakeNamed<QRadioButton>(this, QStringLiteral("optPrinter"), QStringLiteral("The default printer"));
    optPdf = MakeNamed<QRadioButton>(this, QStringLiteral("optPdf"), QStringLiteral("A PDF file"));
    btnPrint = MakeNamed<QPushButton>(this, QStringLiteral("btnPrint"), QStringLiteral("Print"));
    btnPrint->setDefault(true);
    btnClose = MakeNamed<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->setAutoDefault(false);
    workProgress = new WorkProgress(this);
    lblResult = MakeNamed<QLabel>(this, QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    txtSerials = MakeNamed<QPlainTextEdit>(this, QStringLiteral("txtSerials"));
    txtSerials->setReadOnly(true);
    btnSaveSerials =
        MakeNamed<QPushButton>(this, QStringLiteral("btnSaveSerials"), QStringLiteral("Save Serial Numbers…"));
    btnSaveSerials->setEnabled(false);
    btnSaveSerials->setAutoDefault(false);

    // A new class set has the number of questions Print Test offers.
    const OfferedCount offered = offeredCount(state);
    if (offered.count)
        txtQuestions->setText(QString::number(*offered.count));
    txtQuestions->setEnabled(!offered.fixed);

    auto *papersGroup = new QButtonGroup(this);
    papersGroup->addButton(optSerial);
    papersGroup->addButton(optClassSet);
    auto *destinationGroup = new QButtonGroup(this);
    destinationGroup->addButton(optPrinter);
    destinationGroup->addButton(optPdf);
    optSerial->setChecked(true);
    optPrinter->setChecked(true);

    auto *which = MakeNamed<QGroupBox>(this, QStringLiteral("fraPapers"), QStringLiteral("Answer sheets for"));
    auto *whichLayout = new QFormLayout(which);
    whichLayout->addRow(optSerial, txtSerial);
    whichLayout->addRow(optClassSet);
    whichLayout->addRow(QStringLiteral("Number of questions:"), txtQuestions);
    whichLayout->addRow(QStringLiteral("Number of copies:"), txtCopies);
    whichLayout->addRow(chkWithPapers);

    auto *sheet = new QFormLayout;
    sheet->addRow(QStringLiteral("Digits of the student number:"), spnStudentDigits);

    auto *where = MakeNamed<QGroupBox>(this, QStringLiteral("fraDestination"), QStringLiteral("Print to"));
    auto *whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(optPrinter);
    whereLayout->addWidget(optPdf);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveSerials);
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(which);
    layout->addLayout(sheet);
    layout->addWidget(where);
    layout->addLayout(buttons);
    layout->addWidget(workProgress);
    layout->addWidget(lblResult);
    layout->addWidget(MakeNamed<QLabel>(this, QStringLiteral("lblSerials"), QStringLiteral("Serial numbers made:")));
    layout->addWidget(txtSerials);

    connect(btnPrint, &QPushButton::clicked, this, &FrmPrintSheets::btnPrint_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSaveSerials, &QPushButton::clicked, this, &FrmPrintSheets::btnSaveSerials_Click);
    connect(optSerial, &QRadioButton::toggled, this, &FrmPrintSheets::optionChanged);
    optionChanged();
}

void FrmPrintSheets::optionChanged()
{
    const bool serial = optSerial->isChecked();
    txtSerial->setEnabled(serial);
    txtQuestions->setEnabled(!serial && !hasFixedNumber(appState()));
    txtCopies->setEnabled(!serial);
    // A reprinted paper's sheet is printed alone; a new class set has no papers yet.
    chkWithPapers->setEnabled(!serial);
}

bool FrmPrintSheets::papersAsked(PaperSet &set)
{
    AppState &state = appState();
    PaperSetRequest request;
    if (optSerial->isChecked()) {
        qint16 seed = 0;
        qint16 count = 0;
        if (const Status parsed = parseScoringSerial(state, txtSerial->text(), seed, count); !parsed) {
            Dialogs::message(this, parsed.message());
            txtSerial->clear();
            txtSerial->setFocus();
            return false;
        }
        request.reprint = Serial{seed, count};
    } else {
        // An entry that is no number asks for none, which is refused as 0 is.
        if (!toInt16(txtQuestions->text(), request.count))
            request.count = 0;
        bool copiesOk = false;
        request.copies = txtCopies->text().trimmed().toInt(&copiesOk);
        if (!copiesOk)
            request.copies = 0;
    }
    if (const Status resolved = resolvePaperSet(state, request, set); !resolved) {
        Dialogs::message(this, resolved.message());
        (resolved.message() == kInvalidCopiesMessage ? txtCopies : txtQuestions)->setFocus();
        return false;
    }
    if (set.lowered)
        Dialogs::message(this, kCountLoweredMessage);
    return true;
}

void FrmPrintSheets::btnPrint_Click()
{
    PaperSet set;
    if (!papersAsked(set))
        return;
    lblResult->clear();
    const QString result = send(set.papers);
    if (result.isEmpty())
        return;
    // A new class set counts as printed papers: its number of questions is
    // the test's last printed count, stored when the test is closed.
    (void)storeLastCount(appState(), set);
    m_papers = set.papers;
    lblResult->setText(result);
    txtSerials->setPlainText(serialTexts(set.papers).join(QLatin1Char('\n')));
    btnSaveSerials->setEnabled(true);
}

void FrmPrintSheets::btnSaveSerials_Click()
{
    saveCsvFile(this, QStringLiteral("Save Serial Numbers"), serialsCsv(m_papers));
}

void FrmPrintSheets::reject()
{
    if (workProgress->isRunning()) {
        workProgress->cancel();
        return;
    }
    QDialog::reject();
}

void FrmPrintSheets::setEntriesEnabled(bool enabled)
{
    for (QWidget *entry :
         {static_cast<QWidget *>(optSerial), static_cast<QWidget *>(optClassSet),
          static_cast<QWidget *>(spnStudentDigits), static_cast<QWidget *>(optPrinter), static_cast<QWidget *>(optPdf),
          static_cast<QWidget *>(btnPrint), static_cast<QWidget *>(btnSaveSerials), static_cast<QWidget *>(btnClose)})
        entry->setEnabled(enabled);
    if (!enabled) {
        for (QWidget *entry : {static_cast<QWidget *>(txtSerial), static_cast<QWidget *>(txtQuestions),
                               static_cast<QWidget *>(txtCopies), static_cast<QWidget *>(chkWithPapers)})
            entry->setEnabled(false);
        return;
    }
    optionChanged();
    btnSaveSerials->setEnabled(!m_papers.isEmpty());
}

QString FrmPrintSheets::send(const QList<Serial> &papers)
{
    const bool withPapers = optClassSet->isChecked() && chkWithPapers->isChecked();
    PaperJob job;
    job.papers = papers;
    job.content = withPapers ? JobContent::PapersWithSheets : JobContent::Sheets;
    job.studentDigits = spnStudentDigits->value();
    job.kind = JobKind::AnswerSheets;
    job.sheets = sheetDrawing();
    JobSender sender(this, workProgress, [this](bool busy) { setEntriesEnabled(!busy); });
    AppState &state = appState();
    const JobSent sent = optPdf->isChecked() ? sender.saveAsPdf(state, job) : sender.print(state, job);
    switch (sent.outcome) {
    case JobSent::Outcome::Printed:
        return countText(papers.size(), QStringLiteral("answer sheet was printed."),
                         QStringLiteral("answer sheets were printed."));
    case JobSent::Outcome::Saved:
        return countText(papers.size(), QStringLiteral("answer sheet was saved as \"%1\"."),
                         QStringLiteral("answer sheets were saved as \"%1\"."))
            .arg(QDir::toNativeSeparators(sent.path));
    case JobSent::Outcome::Cancelled:
        lblResult->setText(sent.note);
        break;
    case JobSent::Outcome::Declined:
    case JobSent::Outcome::Failed:
        break;
    }
    return {};
}

} // namespace velmora
