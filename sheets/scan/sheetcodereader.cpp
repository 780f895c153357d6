#include "sheets/scan/sheetcodereader.h"

#include "sheets/scan/sheetimages.h"
#include "sheets/sheetlayout.h"

#include <QRectF>

// The decoder gives its texts as UTF-8.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

namespace velmora {

namespace {

// The code stands in the top right of the frame, left of the top-right mark;
// it is decoded from this area, upright, at kCodePxPerMm.
const QRectF kCodeSearch(kSheetFrameWidth - 62, 0, 62, 42);
constexpr double kCodePxPerMm = 6.0;
} // namespace

QString readSheetCode(const QImage &page, const std::array<double, 9> &frameToImage)
{
    const QImage crop = cropFrameRect(page, frameToImage, kCodeSearch, kCodePxPerMm);
    if (crop.isNull())
        return {};
    const ZXing::ImageView view(crop.constBits(), crop.width(), crop.height(), ZXing::ImageFormat::Lum,
                                int(crop.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        hints.setTryHarder(true);
        hints.setBinarizer(ZXing::Binarizer::GlobalHistogram);
        result = ZXing::ReadBarcode(view, hints);
    }
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace velmora
