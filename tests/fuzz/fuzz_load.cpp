// Loads an arbitrary byte string as a test file and reads every record its
// index references, the way opening a test and walking its questions does.
#include "base/appstate.h"
#include "database/store.h"
#include "database/testfile.h"
#include "tests/fuzz/quietqt.h"
#include "tests/support/memoryfileaccess.h"

#include <cstddef>
#include <cstdint>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    velmora::fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("fuzz.qdb");
    test::MemoryFileAccess files;
    files.setFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    AppState state;
    state.files = &files;
    bool isTestFile = false;
    if (!checkMagic(state, path, isTestFile) || !isTestFile)
        return 0;
    if (!loadTest(state, path))
        return 0;

    for (int slot = 0; slot < kSlotCount; ++slot) {
        const qint32 position = state.lngQuesPos[slot];
        if (position <= 0)
            continue;
        state.nCurQues = qint16(slot);
        if (ReadQuestion(state, position))
            (void)FitsInPlace(state);
    }
    qint32 next = 0;
    (void)NextFreePosition(state, next);
    (void)closeTestFile(state);
    return 0;
}
