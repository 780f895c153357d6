#include "cli/paperpdf.h"

#include "database/testfile.h"
#include "papers/layout.h"
#include "papers/render/paintersurface.h"
#include "papers/render/pdfpaper.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace velmora::cli {

namespace {

// Passes every drawing operation on to the document's surface, except that
// the end of one paper does not end the document: the papers of a class set
// share one PDF file.
class PaperSequenceSurface : public Surface
{
public:
    explicit PaperSequenceSurface(Surface &document)
        : m_document(document)
    {
    }

    void setScale(double width, double height) override { m_document.setScale(width, height); }
    double currentX() const override { return m_document.currentX(); }
    double currentY() const override { return m_document.currentY(); }
    void setCurrentX(double x) override { m_document.setCurrentX(x); }
    void setCurrentY(double y) override { m_document.setCurrentY(y); }
    void setFontSize(double points) override { m_document.setFontSize(points); }
    void setBold(bool bold) override { m_document.setBold(bold); }
    double textWidth(const QString &text) const override { return m_document.textWidth(text); }
    double textHeight(const QString &text) const override { return m_document.textHeight(text); }
    void print(const QString &text) override { m_document.print(text); }
    void lineTo(double x, double y) override { m_document.lineTo(x, y); }
    void newPage() override { m_document.newPage(); }
    Status endDoc() override { return Status::ok(); }
    void abortDoc() override
    {
        if (!m_aborted)
            m_document.abortDoc();
        m_aborted = true;
    }

private:
    Surface &m_document;
    bool m_aborted = false;
};

} // namespace

Status RenderPapersToPdf(AppState &state, const QList<PaperSerial> &papers, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(shown, file.errorString()));
    {
        QPdfWriter writer(&file);
        // The same writer set-up as a single paper saved as PDF.
        writer.setPageLayout(DefaultPaperPageLayout());
        writer.setResolution(600);
        writer.setTitle(TrimTrailing(state.recHeader.strTestName));
        writer.setCreator(QStringLiteral("Velmora"));
        PainterSurface document(&writer);
        if (!document.isActive())
            return document.beginStatus();
        PaperSequenceSurface sequence(document);
        for (qsizetype i = 0; i < papers.size(); ++i) {
            if (i > 0)
                document.newPage();
            if (Status status = PrintPaper(state, sequence, papers[i].seed, papers[i].count); !status) {
                sequence.abortDoc();
                return status;
            }
        }
        if (Status status = document.endDoc(); !status)
            return status;
    }
    if (!file.commit())
        return Status::error(QStringLiteral("Cannot write %1: %2").arg(shown, file.errorString()));
    return Status::ok();
}

} // namespace velmora::cli
