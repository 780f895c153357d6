#include "sheets/gui/frmprintsheets.h"

#include "app/appstate.h"
#include "app/counttext.h"
#include "app/numbertext.h"
#include "database/setnumber.h"
#include "papers/gui/papercommands.h"
#include "papers/gui/paperdestination.h"
#include "papers/keyentries.h"
#include "papers/layout.h"
#include "papers/render/paintersurface.h"
#include "sheets/scan/sheetpdf.h"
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

const QString kInvalidCopies = QStringLiteral("The number of copies is invalid.");
const QString kSheetsNotPrinted = QStringLiteral("the answer sheets were not printed");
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

    // A new class set has the number of questions Print Test offers: the last
    // printed count for an Administrator, the test's set number where it
    // fixes the number for proctors.
    if (hasFixedNumber(state)) {
        txtQuestions->setText(QString::number(state.recHeader.nSetNumQues));
        txtQuestions->setEnabled(false);
    } else {
        txtQuestions->setText(QString::number(state.recHeader.nLastPrintNum));
    }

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

bool FrmPrintSheets::papersAsked(QList<Serial> &papers, qint16 &requested)
{
    AppState &state = appState();
    if (optSerial->isChecked()) {
        qint16 seed = 0;
        qint16 count = 0;
        if (const Status parsed = parseScoringSerial(state, txtSerial->text(), seed, count); !parsed) {
            Dialogs::message(this, parsed.message());
            txtSerial->clear();
            txtSerial->setFocus();
            return false;
        }
        papers = {Serial{seed, count}};
        return true;
    }

    qint16 number = 0;
    if (!toInt16(txtQuestions->text(), number) || number < 1) {
        Status problem = Status::error(kInvalidPrintNumMessage);
        if (!txtQuestions->isEnabled()) {
            if (Status fixed = checkFixedNumber(number); !fixed)
                problem = fixed;
        }
        Dialogs::message(this, problem.message());
        txtQuestions->setFocus();
        return false;
    }
    bool copiesOk = false;
    const int copies = txtCopies->text().trimmed().toInt(&copiesOk);
    if (!copiesOk || copies < 1 || copies > kFreshSeedRange) {
        Dialogs::message(this, kInvalidCopies);
        txtCopies->setFocus();
        return false;
    }
    requested = number;
    if (number > state.recHeader.nQuesCount) {
        Dialogs::message(this, kCountLoweredMessage);
        number = state.recHeader.nQuesCount;
    }
    papers.clear();
    for (const qint16 seed : freshSeeds(state.rng, copies))
        papers.append(Serial{seed, number});
    return true;
}

void FrmPrintSheets::btnPrint_Click()
{
    QList<Serial> papers;
    qint16 requested = 0;
    if (!papersAsked(papers, requested))
        return;
    lblResult->clear();
    const QString result = send(papers);
    if (result.isEmpty())
        return;
    // A new class set counts as printed papers: its number of questions is
    // the test's last printed count, stored when the test is closed.
    if (optClassSet->isChecked())
        appState().recHeader.nLastPrintNum = requested;
    m_papers = papers;
    lblResult->setText(result);
    txtSerials->setPlainText(serialTexts(papers).join(QLatin1Char('\n')));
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

Status FrmPrintSheets::withProgress(int total, const std::function<Status(const Progress &)> &work)
{
    setEntriesEnabled(false);
    const Status done = work(workProgress->start(total));
    workProgress->finish();
    setEntriesEnabled(true);
    return done;
}

QString FrmPrintSheets::send(const QList<Serial> &papers)
{
    if (optPdf->isChecked())
        return saveAsPdf(papers);

    AppState &state = appState();
    const int digits = spnStudentDigits->value();
    const bool withPapers = optClassSet->isChecked() && chkWithPapers->isChecked();
    const Status printed = withProgress(int(papers.size()), [&](const Progress &progress) {
        return printOnDefaultPrinter(
            paperDocumentTitle(state), kSheetsNotPrinted, [&](Surface &surface, QSizeF areaMm) {
                return printAnswerSheets(state, surface, areaMm, papers, digits, withPapers, progress);
            });
    });
    if (workProgress->wasCancelled()) {
        lblResult->setText(QStringLiteral("Cancelled: the answer sheets were not printed."));
        return {};
    }
    if (printed)
        return countText(papers.size(), QStringLiteral("answer sheet was printed."),
                         QStringLiteral("answer sheets were printed."));
    const QString question =
        printed.message() + QStringLiteral("\r\n\r\nDo you want to save the answer sheets as a PDF file instead?");
    if (Dialogs::message(this, question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return {};
    return saveAsPdf(papers);
}

QString FrmPrintSheets::saveAsPdf(const QList<Serial> &papers)
{
    const QString path = Dialogs::saveFile(this, QStringLiteral("Save Answer Sheets as PDF"),
                                           QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return {};
    AppState &state = appState();
    const bool withPapers = optClassSet->isChecked() && chkWithPapers->isChecked();
    const int digits = spnStudentDigits->value();
    const Status saved = withProgress(int(papers.size()), [&](const Progress &progress) {
        return savePdfFile(path, [&](QIODevice &device) {
            return renderSheetsToPdf(state, papers, digits, withPapers, device, defaultPaperPageLayout(), progress);
        });
    });
    if (workProgress->wasCancelled()) {
        lblResult->setText(QStringLiteral("Cancelled: no PDF file was written."));
        return {};
    }
    if (!saved) {
        Dialogs::message(this, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return {};
    }
    return countText(papers.size(), QStringLiteral("answer sheet was saved as \"%1\"."),
                     QStringLiteral("answer sheets were saved as \"%1\"."))
        .arg(QDir::toNativeSeparators(path));
}

} // namespace velmora
