// Parses arbitrary bytes as a GIFT file the way an import reads one, then
// writes the accepted questions back out and parses that again: the export of
// accepted questions must read back as the same questions.
#include "database/gift.h"
#include "tests/fuzz/quietqt.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velmora;

namespace {

bool sameQuestion(const exchange::Question &a, const exchange::Question &b)
{
    return a.kind == b.kind && a.title == b.title && a.text == b.text && a.answer == b.answer && a.wrong == b.wrong &&
           a.truth == b.truth;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    velmora::fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source =
        exchange::decodeSource(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const exchange::ParseResult parsed = gift::parse(source);
    if (parsed.questions.isEmpty())
        return 0;

    const exchange::ParseResult again = gift::parse(gift::write(parsed.questions, QStringLiteral("fuzz")));
    if (!again.problems.isEmpty() || again.questions.size() != parsed.questions.size())
        std::abort();
    for (qsizetype i = 0; i < parsed.questions.size(); ++i) {
        if (!sameQuestion(parsed.questions[i], again.questions[i]))
            std::abort();
    }
    return 0;
}
