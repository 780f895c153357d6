#include "sheets/gui/frmgradetyped.h"

#include "base/appstate.h"
#include "database/questionkind.h"
#include "database/testfile.h"
#include "papers/gui/papercommands.h"
#include "sheets/gui/reportcharts.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/mainwindowops.h"
#include "widgets/windowstyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The source column of a typed paper in the results CSV.
const QString kTypedSource = QStringLiteral("typed");

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Messages may hold line breaks meant for a message box; a cell shows one line.
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text.simplified();
}

} // namespace

FrmGradeTyped::FrmGradeTyped(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
    , m_grading(appState())
{
    setObjectName(QStringLiteral("frmGradeTyped"));
    setWindowTitle(QStringLiteral("Grade Typed Answers"));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    tblPapers = MakeNamed<QTableWidget>(this, QStringLiteral("tblPapers"), 0, 5);
    tblPapers->setHorizontalHeaderLabels({QStringLiteral("Student"), QStringLiteral("Serial number"),
                                          QStringLiteral("Answers"), QStringLiteral("Score"),
                                          QStringLiteral("Remark")});
    tblPapers->horizontalHeader()->setStretchLastSection(true);
    tblPapers->setSelectionMode(QAbstractItemView::SingleSelection);
    lblAnswers = MakeNamed<QLabel>(this, QStringLiteral("lblAnswers"), QStringLiteral("Answers of the paper:"));
    tblAnswers = MakeNamed<QTableWidget>(this, QStringLiteral("tblAnswers"), 0, 5);
    tblAnswers->setHorizontalHeaderLabels({QStringLiteral("Position"), QStringLiteral("Question"),
                                           QStringLiteral("Given"), QStringLiteral("Correct"),
                                           QStringLiteral("Result")});
    tblAnswers->horizontalHeader()->setStretchLastSection(true);
    tblAnswers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAnswers->verticalHeader()->setVisible(false);
    btnSaveResults = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveResults"), QStringLiteral("Save Results…"));
    btnSaveItems = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveItems"), QStringLiteral("Save Item Analysis…"));
    chtReport = MakeNamed<ReportCharts>(this, QStringLiteral("chtReport"));
    btnSaveReport = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveReport"), QStringLiteral("Save Report…"));
    btnClose = MakeNamed<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    for (QPushButton *button : {btnSaveResults, btnSaveItems, btnSaveReport, btnClose})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveResults);
    buttons->addWidget(btnSaveItems);
    buttons->addWidget(btnSaveReport);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *page = new QVBoxLayout(this);
    page->addWidget(tblPapers, 3);
    page->addWidget(lblAnswers);
    page->addWidget(tblAnswers, 2);
    page->addWidget(chtReport, 2);
    page->addLayout(buttons);
    resize(720, 720);

    addEmptyRow();
    connect(tblPapers, &QTableWidget::cellChanged, this, &FrmGradeTyped::tblPapers_Change);
    connect(tblPapers, &QTableWidget::currentCellChanged, this, [this](int row) { showAnswers(row); });
    connect(btnSaveResults, &QPushButton::clicked, this, &FrmGradeTyped::btnSaveResults_Click);
    connect(btnSaveItems, &QPushButton::clicked, this, &FrmGradeTyped::btnSaveItems_Click);
    connect(btnSaveReport, &QPushButton::clicked, this, &FrmGradeTyped::btnSaveReport_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmGradeTyped::accept);
}

QString FrmGradeTyped::cellText(int row, int column) const
{
    const QTableWidgetItem *item = tblPapers->item(row, column);
    return item != nullptr ? item->text().trimmed() : QString();
}

void FrmGradeTyped::setReadOnlyCell(int row, int column, const QString &text)
{
    tblPapers->setItem(row, column, readOnlyItem(text));
}

void FrmGradeTyped::addEmptyRow()
{
    const bool filling = m_filling;
    m_filling = true;
    const int row = tblPapers->rowCount();
    tblPapers->insertRow(row);
    for (int column : {ColStudent, ColSerial, ColAnswers})
        tblPapers->setItem(row, column, new QTableWidgetItem);
    setReadOnlyCell(row, ColScore, {});
    setReadOnlyCell(row, ColRemark, {});
    m_graded.append(std::nullopt);
    m_filling = filling;
}

void FrmGradeTyped::tblPapers_Change(int row, int column)
{
    if (m_filling || column > ColAnswers)
        return;
    gradeRow(row);
    // A row typed into at the bottom makes room for the next paper.
    if (row == tblPapers->rowCount() - 1 && !cellText(row, column).isEmpty())
        addEmptyRow();
    if (row == tblPapers->currentRow())
        showAnswers(row);
}

void FrmGradeTyped::gradeRow(int row)
{
    m_filling = true;
    m_graded[row].reset();
    QString score;
    QString remark;
    const QString serial = cellText(row, ColSerial);
    const QString answers = cellText(row, ColAnswers);
    if (!serial.isEmpty() && !answers.isEmpty()) {
        GradedSheet sheet;
        if (const Status graded = m_grading.grade(cellText(row, ColStudent), serial, answers, sheet); graded) {
            score = QStringLiteral("%1/%2").arg(sheet.score).arg(sheet.outOf);
            sheet.source = kTypedSource;
            sheet.sourcePage = row + 1;
            m_graded[row] = sheet;
        } else {
            remark = oneLine(graded.message());
        }
    }
    setReadOnlyCell(row, ColScore, score);
    setReadOnlyCell(row, ColRemark, remark);
    chtReport->setStats(computeGradeStats(typedLetterAnswers(gradedSheets())));
    m_filling = false;
}

void FrmGradeTyped::showAnswers(int row)
{
    tblAnswers->setRowCount(0);
    if (row < 0 || row >= m_graded.size() || !m_graded[row])
        return;
    const GradedSheet &sheet = *m_graded[row];
    tblAnswers->setRowCount(int(sheet.answers.size()));
    for (int i = 0; i < sheet.answers.size(); ++i) {
        const SheetAnswer &answer = sheet.answers[i];
        QString result = QStringLiteral("(write-in)");
        if (answer.kind != QuestionKind::WriteIn)
            result = answer.right ? QStringLiteral("right") : QStringLiteral("wrong");
        tblAnswers->setItem(i, ColPosition, readOnlyItem(QString::number(answer.position)));
        tblAnswers->setItem(i, ColQuestion, readOnlyItem(QString::number(answer.number)));
        tblAnswers->setItem(i, ColGiven, readOnlyItem(answer.marked.isEmpty() ? QStringLiteral("-") : answer.marked));
        tblAnswers->setItem(i, ColCorrect, readOnlyItem(answer.correct));
        tblAnswers->setItem(i, ColResult, readOnlyItem(result));
    }
}

QList<GradedSheet> FrmGradeTyped::gradedSheets() const
{
    QList<GradedSheet> sheets;
    for (const std::optional<GradedSheet> &sheet : m_graded) {
        if (sheet)
            sheets.append(*sheet);
    }
    return sheets;
}

void FrmGradeTyped::btnSaveResults_Click()
{
    // Papers that could not be graded are saved too, with their remark.
    QList<UnreadPage> ungraded;
    for (int row = 0; row < tblPapers->rowCount(); ++row) {
        const QString remark = cellText(row, ColRemark);
        if (!remark.isEmpty())
            ungraded.append(
                UnreadPage{kTypedSource, row + 1, remark, cellText(row, ColSerial), cellText(row, ColStudent)});
    }
    saveCsvFile(this, QStringLiteral("Save Results"), sheetsCsv(gradedSheets(), ungraded));
}

void FrmGradeTyped::btnSaveItems_Click()
{
    saveCsvFile(this, QStringLiteral("Save Item Analysis"), itemsCsv(analyzeTypedItems(gradedSheets())));
}

void FrmGradeTyped::btnSaveReport_Click()
{
    saveReportPdf(this, makeGradeReport(trimTrailing(appState().recHeader.strTestName),
                                        typedLetterAnswers(gradedSheets())));
}

void runGradeTyped(MainWindowOps &main)
{
    if (!ensureAccess(main, true) || !hasQuestions(main))
        return;
    FrmGradeTyped window(main.window());
    window.exec();
}

} // namespace velmora
