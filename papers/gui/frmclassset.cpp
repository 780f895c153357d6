#include "papers/gui/frmclassset.h"

#include "app/appstate.h"
#include "app/counttext.h"
#include "database/setnumber.h"
#include "papers/gui/papercommands.h"
#include "papers/gui/paperdestination.h"
#include "papers/layout.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/mainwindowops.h"
#include "widgets/windowstyle.h"
#include "widgets/workprogress.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString kPdfFilter = QStringLiteral("PDF Files (*.pdf)");

} // namespace

FrmClassSet::FrmClassSet(QWidget *owner, ClassSetSheets sheets)
    : QDialog(owner, kFixedDialogFlags)
    , m_sheets(std::move(sheets))
{
    setObjectName(QStringLiteral("frmClassSet"));
    setWindowTitle(QStringLiteral("Print Class Set"));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    const AppState &state = appState();
    lblQuesNum = MakeNamed<QLabel>(this, QStringLiteral("lblQuesNum"), QStringLiteral("Number of questions:"));
    txtQuesNum = MakeNamed<QSpinBox>(this, QStringLiteral("txtQuesNum"));
    txtQuesNum->setRange(1, kMaxQuestions);
    lblCopies = MakeNamed<QLabel>(this, QStringLiteral("lblCopies"), QStringLiteral("Number of copies:"));
    txtCopies = MakeNamed<QSpinBox>(this, QStringLiteral("txtCopies"));
    txtCopies->setRange(1, kFreshSeedRange);
    txtCopies->setValue(30);
    chkAnswerSheets =
        MakeNamed<QCheckBox>(this, QStringLiteral("chkAnswerSheets"), QStringLiteral("With answer sheets"));
    lblStudentDigits =
        MakeNamed<QLabel>(this, QStringLiteral("lblStudentDigits"), QStringLiteral("Digits of the student number:"));
    txtStudentDigits = MakeNamed<QSpinBox>(this, QStringLiteral("txtStudentDigits"));
    txtStudentDigits->setRange(0, m_sheets.maxStudentDigits);
    txtStudentDigits->setValue(m_sheets.defaultStudentDigits);
    txtStudentDigits->setEnabled(false);
    optPrinter = MakeNamed<QRadioButton>(this, QStringLiteral("optPrinter"), QStringLiteral("Default printer"));
    optPdf = MakeNamed<QRadioButton>(this, QStringLiteral("optPdf"), QStringLiteral("PDF file"));
    optPrinter->setChecked(true);
    btnPrint = MakeNamed<QPushButton>(this, QStringLiteral("btnPrint"), QStringLiteral("Print"));
    btnPrint->setDefault(true);
    workProgress = new WorkProgress(this);
    lblResult = MakeNamed<QLabel>(this, QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    lstSerials = MakeNamed<QListWidget>(this, QStringLiteral("lstSerials"));
    btnSaveSerials =
        MakeNamed<QPushButton>(this, QStringLiteral("btnSaveSerials"), QStringLiteral("Save Serial Numbers…"));
    btnSaveSerials->setEnabled(false);
    btnSaveSerials->setAutoDefault(false);
    btnClose = MakeNamed<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->setAutoDefault(false);

    // The number of questions as Print Test offers it: the last printed
    // count for the author, the set number where the test fixes it.
    if (state.hasStatus(STAT_ADMIN) && state.recHeader.nLastPrintNum > 0) {
        txtQuesNum->setValue(state.recHeader.nLastPrintNum);
    } else if (hasFixedNumber(state)) {
        txtQuesNum->setValue(state.recHeader.nSetNumQues);
        txtQuesNum->setEnabled(false);
    } else {
        txtQuesNum->setValue(qMin<int>(state.recHeader.nQuesCount, kMaxQuestions));
    }

    auto *entries = new QFormLayout;
    entries->addRow(lblQuesNum, txtQuesNum);
    entries->addRow(lblCopies, txtCopies);
    entries->addRow(QString(), chkAnswerSheets);
    entries->addRow(lblStudentDigits, txtStudentDigits);
    auto *destination = new QHBoxLayout;
    destination->addWidget(optPrinter);
    destination->addWidget(optPdf);
    entries->addRow(QStringLiteral("Print to:"), destination);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveSerials);
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto *page = new QVBoxLayout(this);
    page->addLayout(entries);
    page->addWidget(workProgress);
    page->addWidget(lblResult);
    page->addWidget(lstSerials, 1);
    page->addLayout(buttons);
    resize(420, 420);

    connect(chkAnswerSheets, &QCheckBox::toggled, txtStudentDigits, &QSpinBox::setEnabled);
    connect(btnPrint, &QPushButton::clicked, this, &FrmClassSet::btnPrint_Click);
    connect(btnSaveSerials, &QPushButton::clicked, this, &FrmClassSet::btnSaveSerials_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmClassSet::reject);
}

void FrmClassSet::setEntriesEnabled(bool enabled)
{
    for (QWidget *entry :
         {static_cast<QWidget *>(txtCopies), static_cast<QWidget *>(optPrinter), static_cast<QWidget *>(optPdf),
          static_cast<QWidget *>(btnPrint), static_cast<QWidget *>(btnSaveSerials), static_cast<QWidget *>(btnClose)})
        entry->setEnabled(enabled);
    txtQuesNum->setEnabled(enabled && !hasFixedNumber(appState()));
    if (enabled)
        btnSaveSerials->setEnabled(!m_papers.isEmpty());
}

void FrmClassSet::btnPrint_Click()
{
    AppState &state = appState();
    TestHeader &header = state.recHeader;
    qint16 count = qint16(txtQuesNum->value());
    if (hasFixedNumber(state)) {
        if (const Status fixed = checkFixedNumber(header.nSetNumQues); !fixed) {
            Dialogs::message(this, fixed.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
            return;
        }
        count = header.nSetNumQues;
    }
    const qint16 requested = count;
    if (count > header.nQuesCount) {
        Dialogs::message(this, kCountLoweredMessage);
        count = header.nQuesCount;
    }

    QString path;
    if (optPdf->isChecked()) {
        path = Dialogs::saveFile(this, QStringLiteral("Save Class Set as PDF"), kPdfFilter, QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
    }

    QList<Serial> papers;
    for (const qint16 seed : freshSeeds(state.rng, txtCopies->value()))
        papers.append(Serial{seed, count});

    const bool sheets = chkAnswerSheets->isChecked();
    const int digits = txtStudentDigits->value();
    setEntriesEnabled(false);
    const Progress progress = workProgress->start(int(papers.size()));
    Status made;
    if (path.isEmpty()) {
        made = sheets ? paperDestination().printSetWithSheets(state, papers, digits, m_sheets, progress)
                      : paperDestination().printSet(state, papers, progress);
    } else if (sheets) {
        made = savePdfFile(
            path, [&](QIODevice &device) { return m_sheets.renderPdf(state, papers, digits, device, progress); });
    } else {
        made = savePapersAsPdf(state, papers, path, progress);
    }
    const bool cancelled = workProgress->wasCancelled();
    workProgress->finish();
    setEntriesEnabled(true);

    if (cancelled) {
        lblResult->setText(path.isEmpty() ? QStringLiteral("Cancelled: the class set was not printed.")
                                          : QStringLiteral("Cancelled: no PDF file was written."));
        return;
    }
    if (!made) {
        lblResult->clear();
        Dialogs::message(this, made.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    header.nLastPrintNum = requested;
    showPapers(papers, path.isEmpty() ? countText(papers.size(), QStringLiteral("paper was printed."),
                                                  QStringLiteral("papers were printed."))
                                      : countText(papers.size(), QStringLiteral("paper was saved as \"%1\"."),
                                                  QStringLiteral("papers were saved as \"%1\"."))
                                            .arg(QDir::toNativeSeparators(path)));
}

void FrmClassSet::showPapers(const QList<Serial> &papers, const QString &result)
{
    m_papers = papers;
    lblResult->setText(result);
    lstSerials->clear();
    for (const Serial &paper : papers)
        lstSerials->addItem(serialText(paper.seed, paper.count));
    btnSaveSerials->setEnabled(!papers.isEmpty());
}

void FrmClassSet::btnSaveSerials_Click()
{
    saveCsvFile(this, QStringLiteral("Save Serial Numbers"), serialsCsv(m_papers));
}

void FrmClassSet::reject()
{
    if (workProgress->isRunning()) {
        workProgress->cancel();
        return;
    }
    QDialog::reject();
}

void runPrintClassSet(MainWindowOps &main, const ClassSetSheets &sheets)
{
    if (!ensureAccess(main, false) || !hasQuestions(main))
        return;
    FrmClassSet window(main.window(), sheets);
    window.exec();
}

} // namespace velmora
