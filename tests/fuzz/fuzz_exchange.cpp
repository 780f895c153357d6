// Reads arbitrary bytes as a Moodle XML file and as an Aiken file the way an
// import reads them, then writes the accepted questions back in the same
// format and reads that again: the export of accepted questions must read
// back as the same questions (in Aiken, their texts on one line), with
// nothing left out. The HTML made plain on the way runs on whatever the bytes
// hold.
#include "database/aiken.h"
#include "database/htmltext.h"
#include "editor/exchange.h"
#include "tests/fuzz/quietqt.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace velmora;

namespace {

// Whether b is a as written in format and read again. Aiken writes every
// text on one line, so there a text reads back as its one-line form.
bool sameQuestion(const exchange::Question &a, const exchange::Question &b, ExchangeFormat format)
{
    const auto written = [format](const QString &text) {
        return format == ExchangeFormat::Aiken ? aiken::oneLine(text) : text;
    };
    QStringList wrong;
    for (const QString &choice : a.wrong)
        wrong.append(written(choice));
    return a.kind == b.kind && a.title == b.title && written(a.text) == b.text && written(a.answer) == b.answer &&
           wrong == b.wrong && a.truth == b.truth;
}

void roundTrip(const QByteArray &bytes, ExchangeFormat format)
{
    const exchange::ParseResult parsed = parseQuestions(bytes, format);
    if (!parsed.error.isEmpty() && !parsed.questions.isEmpty())
        std::abort();
    if (parsed.questions.isEmpty())
        return;
    const WrittenQuestions written = writeQuestions(parsed.questions, format, QStringLiteral("fuzz"));
    if (!written.leftOut.isEmpty())
        std::abort();
    const exchange::ParseResult again = parseQuestions(written.contents, format);
    if (!again.error.isEmpty() || !again.problems.isEmpty() || again.questions.size() != parsed.questions.size())
        std::abort();
    for (qsizetype i = 0; i < parsed.questions.size(); ++i) {
        if (!sameQuestion(parsed.questions[i], again.questions[i], format))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    velmora::fuzz::SilenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip(bytes, ExchangeFormat::MoodleXml);
    roundTrip(bytes, ExchangeFormat::Aiken);
    // Plain text from HTML has no blanks at the ends of its lines.
    for (const QString &line : htmlToText(exchange::decodeSource(bytes)).split(QStringLiteral("\r\n"))) {
        if (line != line.trimmed())
            std::abort();
    }
    return 0;
}
