#include "sheets/scan/sheetcode.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <exception>

namespace velmora {

namespace {

// The writer's error correction scale runs 0..8; 5 and 6 select level Q.
constexpr int kEccLevelQ = 6;

} // namespace

CodeMatrix encodeSheetCode(const QString &payload)
{
    CodeMatrix code;
    try {
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                          .setEccLevel(kEccLevelQ)
                                          .setMargin(0)
                                          .encode(payload.toStdString(), 0, 0);
        if (bits.width() != bits.height() || bits.width() <= 0)
            return {};
        code.size = bits.width();
        code.modules.resize(size_t(code.size) * size_t(code.size));
        for (int y = 0; y < code.size; ++y) {
            for (int x = 0; x < code.size; ++x)
                code.modules[size_t(y) * size_t(code.size) + size_t(x)] = bits.get(x, y);
        }
    } catch (const std::exception &) {
        // Text too long for any code.
        return {};
    }
    return code;
}

} // namespace velmora
