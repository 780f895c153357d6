#include "papers/gui/frmclassset.h"

#include "base/appstate.h"
#include "base/counttext.h"
#include "database/setnumber.h"
#include "papers/gui/classlistchoice.h"
#include "papers/gui/jobsender.h"
#include "papers/gui/papercommands.h"
#include "papers/gui/paperdestination.h"
#include "papers/layout.h"
#include "papers/paperset.h"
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

FrmClassSet::FrmClassSet(QWidget *owner, SheetDrawing sheets)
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
    txtQuesNum->setRange(0, kMaxQuestions);
    lblCopies = MakeNamed<QLabel>(this, QStringLiteral("lblCopies"), QStringLiteral("Number of copies:"));
    txtCopies = MakeNamed<QSpinBox>(this, QStringLiteral("txtCopies"));
    txtCopies->setRange(1, kFreshSeedRange);
    txtCopies->setValue(30);
    btnClassList = MakeNamed<QPushButton>(this, QStringLiteral("btnClassList"), QStringLiteral("Class List…"));
    btnClassList->setAutoDefault(false);
    lblClassList = MakeNamed<QLabel>(this, QStringLiteral("lblClassList"), QStringLiteral("No class list"));
    lblClassList->setWordWrap(true);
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

    // The number of questions Print Test offers; 0 where it offers none.
    const OfferedCount offered = offeredCount(state);
    txtQuesNum->setValue(offered.count.value_or(0));
    txtQuesNum->setEnabled(!offered.fixed);

    auto *entries = new QFormLayout;
    entries->addRow(lblQuesNum, txtQuesNum);
    entries->addRow(lblCopies, txtCopies);
    entries->addRow(btnClassList, lblClassList);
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

    // The sheets of a class list carry the number in their code: no grid.
    connect(chkAnswerSheets, &QCheckBox::toggled, this,
            [this](bool on) { txtStudentDigits->setEnabled(on && m_classList.students.isEmpty()); });
    connect(btnClassList, &QPushButton::clicked, this, &FrmClassSet::btnClassList_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmClassSet::btnPrint_Click);
    connect(btnSaveSerials, &QPushButton::clicked, this, &FrmClassSet::btnSaveSerials_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmClassSet::reject);
}

void FrmClassSet::setEntriesEnabled(bool enabled)
{
    for (QWidget *entry :
         {static_cast<QWidget *>(btnClassList), static_cast<QWidget *>(optPrinter), static_cast<QWidget *>(optPdf),
          static_cast<QWidget *>(btnPrint), static_cast<QWidget *>(btnSaveSerials), static_cast<QWidget *>(btnClose)})
        entry->setEnabled(enabled);
    txtQuesNum->setEnabled(enabled && !hasFixedNumber(appState()));
    txtCopies->setEnabled(enabled && m_classList.students.isEmpty());
    if (enabled)
        btnSaveSerials->setEnabled(!m_papers.isEmpty());
}

void FrmClassSet::btnPrint_Click()
{
    AppState &state = appState();
    PaperSet set;
    PaperSetRequest request;
    request.count = qint16(txtQuesNum->value());
    request.copies = txtCopies->value();
    if (!m_classList.students.isEmpty())
        request.copies = int(m_classList.students.size());
    if (const Status resolved = resolvePaperSet(state, request, set); !resolved) {
        Dialogs::message(this, resolved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    if (set.lowered)
        Dialogs::message(this, kCountLoweredMessage);

    PaperJob job;
    job.papers = set.papers;
    job.content = chkAnswerSheets->isChecked() ? JobContent::PapersWithSheets : JobContent::Papers;
    job.studentDigits = txtStudentDigits->value();
    job.kind = JobKind::ClassSet;
    job.sheets = m_sheets;
    job.students = m_classList.students;
    JobSender sender(this, workProgress, [this](bool busy) { setEntriesEnabled(!busy); });
    const JobSent sent = optPdf->isChecked() ? sender.saveAsPdf(state, job) : sender.print(state, job);
    if (sent.outcome == JobSent::Outcome::Cancelled)
        lblResult->setText(sent.note);
    else if (sent.outcome == JobSent::Outcome::Failed)
        lblResult->clear();
    if (sent.outcome != JobSent::Outcome::Printed && sent.outcome != JobSent::Outcome::Saved)
        return;
    (void)storeLastCount(state, set);
    const int made = int(set.papers.size());
    showPapers(set.papers,
               sent.outcome == JobSent::Outcome::Printed
                   ? countText(made, QStringLiteral("paper was printed."), QStringLiteral("papers were printed."))
                   : countText(made, QStringLiteral("paper was saved as \"%1\"."),
                               QStringLiteral("papers were saved as \"%1\"."))
                         .arg(QDir::toNativeSeparators(sent.path)));
}

void FrmClassSet::showPapers(const QList<Serial> &papers, const QString &result)
{
    m_papers = papers;
    lblResult->setText(result);
    lstSerials->clear();
    for (qsizetype i = 0; i < papers.size(); ++i) {
        QString item = serialText(papers[i].seed, papers[i].count);
        if (i < m_classList.students.size())
            item += QStringLiteral("  %1 %2").arg(m_classList.students[i].number, m_classList.students[i].name);
        lstSerials->addItem(item);
    }
    btnSaveSerials->setEnabled(!papers.isEmpty());
}

void FrmClassSet::btnSaveSerials_Click()
{
    saveCsvFile(this, QStringLiteral("Save Serial Numbers"), serialsCsv(m_papers));
}

void FrmClassSet::btnClassList_Click()
{
    const QString path = chooseClassList(this, m_classList);
    if (path.isEmpty())
        return;
    const int students = int(m_classList.students.size());
    lblClassList->setText(countText(students, QStringLiteral("student")) +
                          QStringLiteral(" from \"%1\"").arg(QDir::toNativeSeparators(path)));
    txtCopies->setValue(students);
    txtCopies->setEnabled(false);
    txtStudentDigits->setEnabled(false);
}

void FrmClassSet::reject()
{
    if (workProgress->isRunning()) {
        workProgress->cancel();
        return;
    }
    QDialog::reject();
}

void runPrintClassSet(MainWindowOps &main, const SheetDrawing &sheets)
{
    if (!ensureAccess(main, false) || !hasQuestions(main))
        return;
    FrmClassSet window(main.window(), sheets);
    window.exec();
}

} // namespace velmora
