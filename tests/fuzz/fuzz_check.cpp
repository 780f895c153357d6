// Runs the structure check of a test file on arbitrary bytes.
#include "database/filecheck.h"
#include "tests/fuzz/quietqt.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    velmora::fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QStringList problems;
    (void)velmora::checkTestFile(file, QStringLiteral("fuzz.qdb"), problems);
    return 0;
}
