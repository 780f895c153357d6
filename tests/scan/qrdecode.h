#pragma once

// Reads the QR code of a page image straight with the decoder, to check what
// was drawn independently of the scan reader.

#define ZX_USE_UTF8
#include <QImage>
#include <QString>
#include <ZXing/ReadBarcode.h>
#include <optional>

namespace velmora::scantest {

// The text of the one QR code on image (grey, 8 bits), if it can be read.
inline std::optional<QString> readQrCode(const QImage &image)
{
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                int(image.bytesPerLine()));
    const ZXing::Result result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

} // namespace velmora::scantest
