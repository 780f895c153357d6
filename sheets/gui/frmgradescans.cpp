#include "sheets/gui/frmgradescans.h"

#include "sheets/classgrading.h"
#include "sheets/returnedsheets.h"

#include "base/appstate.h"
#include "base/counttext.h"
#include "database/wholefile.h"
#include "papers/gui/classlistchoice.h"
#include "papers/gui/papercommands.h"
#include "papers/serial.h"
#include "sheets/gui/reportcharts.h"
#include "sheets/scan/scanlayer.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/windowstyle.h"
#include "widgets/workprogress.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace velmora {

namespace {

const QString kScanFilter =
    QStringLiteral("Scans (*.pdf *.png *.jpg *.jpeg *.tif *.tiff)|*.pdf;*.png;*.jpg;*.jpeg;*.tif;*.tiff");
constexpr double kCropPixelsPerMm = 8.0;
constexpr int kUndecided = -1;

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString pageName(const QString &source, int page)
{
    return QStringLiteral("%1, page %2").arg(fileName(source)).arg(page);
}

QString reasonText(MarkStatus status)
{
    return status == MarkStatus::Multiple ? QStringLiteral("several marks") : QStringLiteral("a doubtful mark");
}

// What a grader can pick for a row: its bubbles as the results write them
// (A-D, A/B for True/False, right/wrong for a write-in), or blank.
QList<QPair<QString, int>> choicesOf(const SheetRow &row)
{
    QList<QPair<QString, int>> choices{{QStringLiteral("(not decided)"), kUndecided}};
    for (const Bubble &bubble : row.bubbles) {
        QString text = bubble.label;
        if (bubble.role == BubbleRole::Choice && !text.isEmpty())
            text[0] = text[0].toUpper();
        choices.append({text, bubble.value});
    }
    choices.append({QStringLiteral("blank"), 0});
    return choices;
}

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Reads the scans, then lists the positions to review with their layout rows
// and crops (the pages concerned are read once more for the crops). Runs on a
// worker thread while the window waits, so the test stays as it is meanwhile.
ScanReadout readScanFiles(const ScanLayer &scan, AppState &state, const QStringList &files, const Progress &progress)
{
    ScanReadout out;
    auto source = std::make_shared<PaperSource>();
    (void)readPaperSource(state, *source);
    out.source = source;
    const ScanLayouts ready = scanLayouts(out.source);
    const LayoutLookup &layouts = ready.layouts;
    out.pages = scan.readScans(files, ready, [&](int done, int total) {
        out.cancelled = out.cancelled || !progress(done, total);
        return !out.cancelled;
    });
    if (out.cancelled)
        return out;

    QHash<QPair<QString, int>, QList<int>> wanted; // page of a file -> review entries
    QStringList sources;
    for (const ReviewPosition &at : positionsToReview(out.pages)) {
        const PageReading &page = out.pages.at(at.page);
        const std::optional<SheetPage> layout = layouts(*page.payload);
        if (!layout || at.index >= layout->rows.size())
            continue;
        wanted[{page.source, page.sourcePage}].append(int(out.review.size()));
        if (!sources.contains(page.source))
            sources.append(page.source);
        out.review.append({at, layout->rows.at(at.index), {}});
    }
    if (sources.isEmpty())
        return out;
    scan.forEachScanPage(sources, [&](ScanPage &&page) {
        const auto found = wanted.constFind({page.source, page.sourcePage});
        if (found == wanted.constEnd() || page.image.isNull())
            return;
        for (const int entry : *found) {
            ScanReadout::Review &review = out.review[entry];
            review.crop = scan.cropFrameRect(page.image, out.pages.at(review.at.page).frameToImage, review.row.area,
                                             kCropPixelsPerMm);
        }
    });
    return out;
}

} // namespace

FrmGradeScans::FrmGradeScans(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("frmGradeScans"));
    setWindowTitle(QStringLiteral("Grade Scanned Sheets"));
    setFormBackground(this);
    centerOverParentWhenShown(this);
    resize(900, 700);

    btnChooseScans = MakeNamed<QPushButton>(this, QStringLiteral("btnChooseScans"), QStringLiteral("Choose Scans…"));
    workProgress = new WorkProgress(this);
    lblStatus = MakeNamed<QLabel>(this, QStringLiteral("lblStatus"), QStringLiteral("Choose the scanned sheets."));

    tblStudents = MakeNamed<QTableWidget>(this, QStringLiteral("tblStudents"), 0, int(StudentColumns));
    tblStudents->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral("Page"), QStringLiteral("Serial"),
                                            QStringLiteral("Student"), QStringLiteral("Score"),
                                            QStringLiteral("Out of"), QStringLiteral("To review")});
    tblStudents->horizontalHeader()->setStretchLastSection(true);
    tblStudents->verticalHeader()->setVisible(false);

    tblReview = MakeNamed<QTableWidget>(this, QStringLiteral("tblReview"), 0, int(ReviewColumns));
    tblReview->setHorizontalHeaderLabels({QStringLiteral("Sheet"), QStringLiteral("Position"),
                                          QStringLiteral("Question"), QStringLiteral("Reason"), QStringLiteral("Scan"),
                                          QStringLiteral("Meant")});
    tblReview->verticalHeader()->setVisible(false);

    lstUnread = MakeNamed<QListWidget>(this, QStringLiteral("lstUnread"));

    btnSaveResults = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveResults"), QStringLiteral("Save Results…"));
    btnSaveItems = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveItems"), QStringLiteral("Save Item Analysis…"));
    chtReport = MakeNamed<ReportCharts>(this, QStringLiteral("chtReport"));
    btnSaveReport = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveReport"), QStringLiteral("Save Report…"));
    btnSaveGraded =
        MakeNamed<QPushButton>(this, QStringLiteral("btnSaveGraded"), QStringLiteral("Save Graded Sheets…"));
    btnSaveGrades = MakeNamed<QPushButton>(this, QStringLiteral("btnSaveGrades"), QStringLiteral("Save Grades…"));
    btnClose = MakeNamed<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClassList = MakeNamed<QPushButton>(this, QStringLiteral("btnClassList"), QStringLiteral("Class List…"));
    for (QPushButton *button :
         {btnSaveResults, btnSaveItems, btnSaveReport, btnSaveGraded, btnSaveGrades, btnClose, btnClassList})
        button->setAutoDefault(false);

    auto *reading = new QHBoxLayout;
    reading->addWidget(btnChooseScans);
    reading->addWidget(btnClassList);
    reading->addWidget(workProgress, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveResults);
    buttons->addWidget(btnSaveItems);
    buttons->addWidget(btnSaveReport);
    buttons->addWidget(btnSaveGraded);
    buttons->addWidget(btnSaveGrades);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(reading);
    layout->addWidget(lblStatus);
    layout->addWidget(MakeNamed<QLabel>(this, QStringLiteral("lblStudents"), QStringLiteral("Students:")));
    layout->addWidget(tblStudents, 2);
    layout->addWidget(
        MakeNamed<QLabel>(this, QStringLiteral("lblReview"), QStringLiteral("To review (choose what was meant):")));
    layout->addWidget(tblReview, 3);
    layout->addWidget(MakeNamed<QLabel>(this, QStringLiteral("lblUnread"), QStringLiteral("Pages not read:")));
    layout->addWidget(lstUnread, 1);
    layout->addWidget(chtReport, 2);
    layout->addLayout(buttons);

    connect(btnChooseScans, &QPushButton::clicked, this, &FrmGradeScans::btnChooseScans_Click);
    connect(workProgress, &WorkProgress::reported, this, &FrmGradeScans::showProgress);
    connect(btnSaveResults, &QPushButton::clicked, this, &FrmGradeScans::btnSaveResults_Click);
    connect(btnClassList, &QPushButton::clicked, this, &FrmGradeScans::btnClassList_Click);
    connect(btnSaveItems, &QPushButton::clicked, this, &FrmGradeScans::btnSaveItems_Click);
    connect(btnSaveReport, &QPushButton::clicked, this, &FrmGradeScans::btnSaveReport_Click);
    connect(btnSaveGraded, &QPushButton::clicked, this, &FrmGradeScans::btnSaveGraded_Click);
    connect(btnSaveGrades, &QPushButton::clicked, this, &FrmGradeScans::btnSaveGrades_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmGradeScans::reject);
    connect(&m_watcher, &QFutureWatcher<ScanReadout>::finished, this, &FrmGradeScans::readingFinished);
    clearResults();
}

FrmGradeScans::~FrmGradeScans()
{
    // The worker uses the test; it must end before the window does.
    workProgress->cancel();
    m_watcher.waitForFinished();
}

bool FrmGradeScans::isReading() const
{
    return m_watcher.isRunning();
}

void FrmGradeScans::btnChooseScans_Click()
{
    // New scans replace the results shown, and with them the grader's decisions.
    if (const int settled = settledCount(); settled > 0) {
        const QString question =
            QStringLiteral("New scans replace these results: what you settled for %1 to review is lost. "
                           "Choose new scans anyway?")
                .arg(countText(settled, QStringLiteral("position")));
        if (Dialogs::message(this, question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
            return;
    }
    const QStringList files = Dialogs::openFiles(this, QStringLiteral("Choose Scanned Sheets"), kScanFilter);
    if (!files.isEmpty())
        startReading(files);
}

void FrmGradeScans::startReading(const QStringList &files)
{
    if (isReading())
        return;
    const ScanLayer *scan = nullptr;
    if (Status loaded = loadScanLayer(scan); !loaded) {
        Dialogs::message(this, loaded.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    clearResults();
    btnChooseScans->setEnabled(false);
    lblStatus->setText(QStringLiteral("Reading %1…").arg(countText(files.size(), QStringLiteral("file"))));
    AppState *state = &appState();
    const Progress progress = workProgress->startFromWorker();
    m_watcher.setFuture(QtConcurrent::run(
        [scan, state, files, progress] { return readScanFiles(*scan, *state, files, progress); }));
}

void FrmGradeScans::showProgress(int done, int total)
{
    lblStatus->setText(QStringLiteral("Reading page %1 of %2…").arg(done).arg(total));
}

void FrmGradeScans::reject()
{
    if (isReading()) {
        workProgress->cancel();
        m_watcher.waitForFinished();
    }
    QDialog::reject();
}

void FrmGradeScans::readingFinished()
{
    ScanReadout readout = m_watcher.result();
    workProgress->finish();
    btnChooseScans->setEnabled(true);
    if (readout.cancelled || workProgress->wasCancelled()) {
        lblStatus->setText(QStringLiteral("Reading was cancelled; nothing was graded."));
        emit readingEnded();
        return;
    }
    m_pages = std::move(readout.pages);
    m_source = std::move(readout.source);
    m_review = std::move(readout.review);
    m_decisions = QList<int>(m_review.size(), kUndecided);
    showReview();
    regrade();
    emit readingEnded();
}

void FrmGradeScans::showReview()
{
    tblReview->setRowCount(int(m_review.size()));
    for (int r = 0; r < m_review.size(); ++r) {
        const ScanReadout::Review &review = m_review.at(r);
        const PageReading &page = m_pages.at(review.at.page);
        // The serial number and student first: what the grader finds the paper by.
        QString sheet = serialText(page.payload->seed, page.payload->count);
        if (!page.student.isEmpty())
            sheet += QStringLiteral(", student ") + page.student;
        tblReview->setItem(
            r, ColSheet,
            cell(sheet + QStringLiteral(" (") + pageName(page.source, page.sourcePage) + QLatin1Char(')')));
        tblReview->setItem(r, ColPosition, cell(QString::number(review.row.position)));
        tblReview->setItem(r, ColQuestion, cell(QString::number(review.row.number)));
        tblReview->setItem(r, ColReason, cell(reasonText(review.at.asRead)));

        auto *scan = MakeNamed<QLabel>(tblReview, QStringLiteral("imgReview%1").arg(r));
        if (review.crop.isNull())
            scan->setText(QStringLiteral("(the page could not be shown)"));
        else
            scan->setPixmap(QPixmap::fromImage(review.crop));
        tblReview->setCellWidget(r, ColScan, scan);

        auto *meant = MakeNamed<QComboBox>(tblReview, QStringLiteral("cboMeant%1").arg(r));
        for (const auto &[text, value] : choicesOf(review.row))
            meant->addItem(text, value);
        connect(meant, &QComboBox::currentIndexChanged, this,
                [this, r, meant](int index) { decide(r, meant->itemData(index).toInt()); });
        tblReview->setCellWidget(r, ColMeant, meant);
    }
    tblReview->resizeColumnsToContents();
    tblReview->resizeRowsToContents();
}

void FrmGradeScans::decide(int reviewRow, int choice)
{
    const ScanReadout::Review &review = m_review.at(reviewRow);
    PositionReading &position = m_pages[review.at.page].positions[review.at.index];
    decidePosition(position, choice == kUndecided ? std::nullopt : std::optional<int>(choice), review.at.asRead);
    m_decisions[reviewRow] = choice;
    regrade();
}

void FrmGradeScans::regrade()
{
    ScanResults graded;
    if (m_source) {
        graded = gradeReadings(*m_source, m_pages);
    } else if (const Status status = gradeReadings(appState(), m_pages, graded); !status) {
        Dialogs::message(this, status.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    if (!m_classList.students.isEmpty())
        gradeWithClassList(graded, m_classList);
    m_results = std::move(graded);
    showResults();
}

void FrmGradeScans::showResults()
{
    tblStudents->setRowCount(int(m_results.sheets.size()));
    for (int r = 0; r < m_results.sheets.size(); ++r) {
        const GradedSheet &sheet = m_results.sheets.at(r);
        tblStudents->setItem(r, ColSource, cell(fileName(sheet.source)));
        tblStudents->setItem(r, ColPage, cell(QString::number(sheet.sourcePage)));
        tblStudents->setItem(r, ColSerial, cell(sheet.serial));
        tblStudents->setItem(r, ColStudent,
                             cell(sheet.name.isEmpty() ? sheet.student : sheet.student + QLatin1Char(' ') + sheet.name));
        tblStudents->setItem(r, ColScore, cell(QString::number(sheet.score)));
        tblStudents->setItem(r, ColOutOf, cell(QString::number(sheet.outOf)));
        tblStudents->setItem(r, ColReview, cell(sheet.review.join(QStringLiteral("; "))));
    }
    tblStudents->resizeColumnsToContents();

    lstUnread->clear();
    for (const UnreadPage &page : m_results.unread) {
        auto *item = new QListWidgetItem(pageName(page.source, page.sourcePage) + QStringLiteral(": ") + page.reason);
        lstUnread->addItem(item);
    }
    for (const ClassStudent &student : m_results.absent.value_or(QList<ClassStudent>{}))
        lstUnread->addItem(QStringLiteral("Absent (on the class list, no sheet): %1 %2").arg(student.number, student.name));
    const bool graded = !m_results.sheets.isEmpty();
    btnSaveResults->setEnabled(graded);
    btnSaveItems->setEnabled(graded);
    btnSaveReport->setEnabled(graded);
    btnSaveGraded->setEnabled(graded);
    btnSaveGrades->setEnabled(graded);
    chtReport->setStats(computeGradeStats(m_results.sheets));
    lblStatus->setText(QStringLiteral("%1 graded, %2 to review, %3 not read.")
                           .arg(countText(m_results.sheets.size(), QStringLiteral("sheet")),
                                countText(m_review.size() - settledCount(), QStringLiteral("position")),
                                countText(m_results.unread.size(), QStringLiteral("page"))));
}

int FrmGradeScans::settledCount() const
{
    return int(
        std::count_if(m_decisions.cbegin(), m_decisions.cend(), [](int choice) { return choice != kUndecided; }));
}

void FrmGradeScans::clearResults()
{
    m_pages.clear();
    m_review.clear();
    m_decisions.clear();
    m_results = ScanResults{};
    tblStudents->setRowCount(0);
    tblReview->setRowCount(0);
    lstUnread->clear();
    btnSaveResults->setEnabled(false);
    btnSaveItems->setEnabled(false);
    btnSaveReport->setEnabled(false);
    btnSaveGraded->setEnabled(false);
    btnSaveGrades->setEnabled(false);
    chtReport->setStats({});
}

void FrmGradeScans::btnClassList_Click()
{
    if (chooseClassList(this, m_classList).isEmpty())
        return;
    if (!m_pages.isEmpty())
        regrade();
}

void FrmGradeScans::btnSaveResults_Click()
{
    saveCsvFile(this, QStringLiteral("Save Results"), sheetsCsv(m_results.sheets, m_results.unread, m_results.absent));
}

void FrmGradeScans::btnSaveItems_Click()
{
    saveCsvFile(this, QStringLiteral("Save Item Analysis"), itemsCsv(m_results.items));
}

void FrmGradeScans::btnSaveReport_Click()
{
    saveReportPdf(this, makeGradeReport(m_results.testName, m_results.sheets));
}

void FrmGradeScans::btnSaveGraded_Click()
{
    const QString folder = Dialogs::folder(this, QStringLiteral("Save Graded Sheets"));
    if (folder.isEmpty())
        return;
    const QList<ReturnedSheet> sheets =
        returnedSheets(m_results, m_classList.students.isEmpty() ? nullptr : &m_classList);
    const LayoutLookup layouts = m_source ? scanLayouts(m_source).layouts : sheetLayouts(appState());
    const Status saved = withScanLayer([&](const ScanLayer &scan) {
        return scan.writeReturnedSheets(folder, sheets, m_pages, layouts, m_results.testName);
    });
    if (!saved) {
        Dialogs::message(this, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    Dialogs::message(this, QStringLiteral("%1 saved in %2, all of them in one in \"%3\".")
                               .arg(countText(sheets.size(), QStringLiteral("graded sheet")),
                                    QDir::toNativeSeparators(folder), kAllReturnedSheetsFileName));
}

void FrmGradeScans::btnSaveGrades_Click()
{
    int layout = 0;
    const QString path =
        Dialogs::saveFile(this, QStringLiteral("Save Grades"),
                          QStringLiteral("Grades (*.csv);;Grades for Moodle (*.csv)"), QStringLiteral("csv"), layout);
    if (path.isEmpty())
        return;
    const QList<ReturnedSheet> sheets =
        returnedSheets(m_results, m_classList.students.isEmpty() ? nullptr : &m_classList);
    if (const Status saved = writeWholeFile(path, layout == 1 ? gradesMoodleCsv(sheets) : gradesCsv(sheets)); !saved)
        Dialogs::message(this, saved.message(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

} // namespace velmora
