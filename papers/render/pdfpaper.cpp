#include "papers/render/pdfpaper.h"

#include "database/testfile.h"
#include "papers/layout.h"
#include "papers/render/paintersurface.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace velmora {

QPageLayout DefaultPaperPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                       QPageLayout::Millimeter);
}

Status RenderPaperToPdf(AppState &state, qint16 seed, qint16 count, const QString &path, const QPageLayout &layout)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(TrimTrailing(state.recHeader.strTestName));
        writer.setCreator(QStringLiteral("Velmora"));
        PainterSurface surface(&writer);
        if (Status begun = surface.beginStatus(); !begun) {
            file.cancelWriting();
            return begun;
        }
        if (Status printed = PrintPaper(state, surface, seed, count); !printed) {
            file.cancelWriting();
            return printed;
        }
    }
    if (!file.commit())
        return Status::error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString()));
    return Status::ok();
}

} // namespace velmora
