// Reads arbitrary bytes as a scan file (PDF or image) and every page of it
// as an answer sheet, the way grading scanned sheets does. Whatever the
// bytes, each page gives a reading or a reason; a reading's positions are
// those of a sheet layout.
#include "database/questionkind.h"
#include "database/testfile.h"
#include "papers/keyentries.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetreader.h"
#include "sheets/sheetlayout.h"
#include "tests/fuzz/quietqt.h"

#include <QDate>
#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace velmora;

namespace {

TestHeader fuzzHeader()
{
    TestHeader header;
    header.strTestName = fixedWidth(QStringLiteral("Fuzz"), kTestNameWidth);
    header.dtCreated = oleDateFromDate(QDate(2025, 1, 1));
    return header;
}

// Any payload of the fuzz test gets a layout of multiple-choice, True/False
// and write-in positions.
std::optional<SheetPage> anyLayout(const SheetPayload &payload)
{
    if (payload.count < 1 || payload.count > kMaxSheetPositions || payload.studentDigits < 0 ||
        payload.studentDigits > kMaxStudentDigits)
        return std::nullopt;
    QList<KeyEntry> key;
    for (int i = 1; i <= payload.count; ++i) {
        KeyEntry entry;
        entry.position = i;
        entry.number = qint16(i);
        entry.kind = QuestionKind(i % 3);
        entry.letter = entry.kind == QuestionKind::WriteIn ? QString() : QStringLiteral("A");
        key.append(entry);
    }
    const QList<SheetPage> pages = layoutAnswerSheet(fuzzHeader(), payload.seed, payload.count, key,
                                                     payload.studentDigits);
    if (payload.page < 1 || payload.page > pages.size())
        return std::nullopt;
    return pages[payload.page - 1];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    velmora::fuzz::SilenceQtMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts for PDF pages with text.
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    // Damaged images may claim any size; keep each within reach.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString identity = testIdentity(fuzzHeader());
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ScanFile file = ScanFile::fromData(bytes, QStringLiteral("fuzz"));
    if (file.pageCount() < 1)
        std::abort();
    for (int i = 0; i < std::min(file.pageCount(), 3); ++i) {
        const ScanPage page = file.page(i);
        if (page.image.isNull() == page.error.isEmpty())
            std::abort();
        const PageReading reading = readSheetPage(page, identity, anyLayout);
        if (reading.payload.has_value() == !reading.unreadReason.isEmpty())
            std::abort();
        if (reading.payload) {
            const std::optional<SheetPage> layout = anyLayout(*reading.payload);
            if (!layout || reading.positions.size() != layout->rows.size() ||
                reading.studentColumns.size() != layout->studentColumns.size())
                std::abort();
        }
    }
    return 0;
}
