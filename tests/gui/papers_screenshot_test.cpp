#include "papers/gui/frmscore.h"
#include "papers/gui/papercommands.h"
#include "papers/render/pdfpaper.h"
#include "papers_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::test;

namespace {

class PapersScreenshot : public PapersTest
{
};

TEST_F(PapersScreenshot, PrintDialog)
{
    load(createTest(testutil::MixedQuestions(10)), STAT_ADMIN);
    appState().recHeader.nLastPrintNum = 10;
    onPrintDialog([](FrmPrintTest &d) {
        EXPECT_FALSE(d.grab().isNull());
        saveScreenshot(&d, QStringLiteral("papers_print_dialog"));
        d.optReprint->setChecked(true);
        d.txtSerNum->setText(QStringLiteral("238-10"));
        saveScreenshot(&d, QStringLiteral("papers_print_dialog_reprint"));
        d.btnCancel->click();
    });
    runPrintTest(main);
    EXPECT_TRUE(dialogSeen);
}

TEST_F(PapersScreenshot, LongAnswerKey)
{
    load(createTest(testutil::MixedQuestions(60)), STAT_ADMIN);
    Dialogs::setNextText(QStringLiteral("238-60"));
    runScoring(main);
    FrmScore *window = scoreWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->scrlScore->isHidden());
    const QImage top = window->grab().toImage();
    saveScreenshot(window, QStringLiteral("papers_answer_key"));
    window->scrlScore->setValue(window->scrlScore->maximum());
    const QImage bottom = window->grab().toImage();
    saveScreenshot(window, QStringLiteral("papers_answer_key_scrolled"));
    EXPECT_NE(top, bottom); // scrolling shows other rows
}

TEST_F(PapersScreenshot, PaperPage)
{
    load(createTest(testutil::MixedQuestions(30)), STAT_ADMIN);
    const QString pdf = tempPath(QStringLiteral("paper.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const Status rendered = renderPapersToPdf(appState(), {Serial{238, 20}}, file);
    ASSERT_TRUE(rendered) << rendered.message().toStdString();
    file.close();
    const QString base = tempPath(QStringLiteral("page1"));
    const int exitCode = QProcess::execute(QStringLiteral("pdftoppm"),
                                           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
    ASSERT_EQ(exitCode, 0) << "pdftoppm (poppler-utils) is needed";
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height()); // portrait
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        const QString target = QDir(dir).filePath(QStringLiteral("papers_paper_page1.png"));
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(base + QStringLiteral(".png"), target));
    }
}

} // namespace
