// Builds the answer key and prints the paper of a fuzzed serial number from a
// fuzzed test file, the way the Scoring and Print Test commands do. The input
// is the serial number text, a line feed, then the bytes of the test file.
#include "base/appstate.h"
#include "database/testfile.h"
#include "papers/answerkey.h"
#include "papers/layout.h"
#include "papers/recordingsurface.h"
#include "papers/serial.h"
#include "tests/fuzz/quietqt.h"
#include "tests/support/memoryfileaccess.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    velmora::fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("fuzz.qdb");
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0)
        return 0;
    const QString serial = QString::fromUtf8(input.left(newline));
    qint16 seed = 0;
    qint16 count = 0;
    if (!ParseSerial(serial, seed, count))
        return 0;

    test::MemoryFileAccess files;
    files.setFile(path, input.mid(newline + 1));
    AppState state;
    state.files = &files;
    if (!loadTest(state, path) || count > state.recHeader.nQuesCount)
        return 0;

    RecordingSurface measure;
    AnswerKey key;
    const bool keyBuilt = bool(buildAnswerKey(state, seed, count, measure, key));
    if (keyBuilt && key.count() != count)
        std::abort();

    // The paper draws the same questions as the key, so it reads the same
    // records: when the key could be built, the paper prints. Its document is
    // ended when it printed and dropped when it did not.
    RecordingSurface paper;
    const bool printed = bool(printPapers(state, paper, {Serial{seed, count}}));
    if (keyBuilt && !printed)
        std::abort();
    if (paper.ops().isEmpty())
        std::abort();
    const auto last = paper.ops().constLast().kind;
    if (last != (printed ? RecordingSurface::OpKind::EndDoc : RecordingSurface::OpKind::AbortDoc))
        std::abort();
    return 0;
}
