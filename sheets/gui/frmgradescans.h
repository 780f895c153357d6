#pragma once

#include "papers/classlist.h"

#include "sheets/sheetgrading.h"
#include "sheets/sheetlayout.h"
#include "sheets/sheetreview.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QStringList>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace velmora {

class ReportCharts;
class WorkProgress;

// What reading the scans gives the window: the pages read and, for every
// position that waits for review, its row of the layout and its crop.
struct ScanReadout
{
    struct Review
    {
        ReviewPosition at;
        SheetRow row;
        QImage crop; // the row as scanned, upright; null when the page could not be read again
    };
    QList<PageReading> pages;
    QList<Review> review;
    // What the pages were read against; grading draws its papers from it.
    std::shared_ptr<const PaperSource> source;
    bool cancelled = false;
};

// Grades scanned answer sheets of the loaded test: the user chooses scan
// files, the pages are read on a worker thread while a progress bar runs,
// then the students' scores, the positions to review (each with its row of
// the scan and a choice of what was meant, which regrades at once) and the
// pages that could not be read are shown with the score histogram and the
// chart of the questions; results and item analysis can be saved as CSV, the
// report as PDF, the graded sheets as a PDF per student and the grades as CSV
// (plain or for Moodle's grade import).
class FrmGradeScans : public QDialog
{
    Q_OBJECT

public:
    explicit FrmGradeScans(QWidget *owner);
    ~FrmGradeScans() override;

    // Table columns
    enum StudentColumn { ColSource, ColPage, ColSerial, ColStudent, ColScore, ColOutOf, ColReview, StudentColumns };
    enum ReviewColumn { ColSheet, ColPosition, ColQuestion, ColReason, ColScan, ColMeant, ReviewColumns };

    QPushButton *btnChooseScans = nullptr;
    WorkProgress *workProgress = nullptr;
    QLabel *lblStatus = nullptr;
    QTableWidget *tblStudents = nullptr;
    QTableWidget *tblReview = nullptr;
    QListWidget *lstUnread = nullptr;
    QPushButton *btnClassList = nullptr; // a class list to name the students by
    QPushButton *btnSaveResults = nullptr;
    QPushButton *btnSaveItems = nullptr;
    ReportCharts *chtReport = nullptr; // score histogram, difficulty against discrimination
    QPushButton *btnSaveReport = nullptr;
    QPushButton *btnSaveGraded = nullptr; // a PDF per student and all in one, to a folder
    QPushButton *btnSaveGrades = nullptr; // grades CSV, plain or for Moodle (the file dialog's filter)
    QPushButton *btnClose = nullptr;

    void btnChooseScans_Click();
    void btnSaveResults_Click();
    void btnClassList_Click();
    void btnSaveItems_Click();
    void btnSaveReport_Click();
    void btnSaveGraded_Click();
    void btnSaveGrades_Click();

    // Starts reading files (what choosing them does).
    void startReading(const QStringList &files);
    bool isReading() const;
    // The results shown (empty before a reading has finished).
    const ScanResults &results() const { return m_results; }

    void reject() override;

signals:
    // Reading ended: finished, cancelled or failed.
    void readingEnded();

private:
    void readingFinished();
    void showProgress(int done, int total);
    void showReview();
    void decide(int reviewRow, int choice);
    void regrade();
    void showResults();
    void clearResults();
    // Review positions the grader has settled, and those still open.
    int settledCount() const;

    QFutureWatcher<ScanReadout> m_watcher;
    QList<PageReading> m_pages;
    std::shared_ptr<const PaperSource> m_source;
    QList<ScanReadout::Review> m_review;
    QList<int> m_decisions; // per review row: what was meant, or undecided
    ScanResults m_results;
    ClassList m_classList; // no students: none
};

} // namespace velmora
