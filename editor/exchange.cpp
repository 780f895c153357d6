#include "editor/exchange.h"

#include "database/aiken.h"
#include "database/gift.h"
#include "database/moodlexml.h"

#include <QFileInfo>

namespace velmora {

namespace {

struct FormatNames
{
    const char *name;    // on the command line
    const char *caption; // shown to people
    const char *suffix;  // of its files
};

FormatNames namesOf(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return {"gift", "GIFT", "gift"};
    case ExchangeFormat::MoodleXml:
        return {"moodle", "Moodle XML", "xml"};
    case ExchangeFormat::Aiken:
        return {"aiken", "Aiken", "txt"};
    }
    return {"", "", ""};
}

} // namespace

QString formatName(ExchangeFormat format)
{
    return QString::fromLatin1(namesOf(format).name);
}

std::optional<ExchangeFormat> formatFromName(const QString &name)
{
    for (const ExchangeFormat format : kExchangeFormats) {
        if (name.compare(formatName(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

QString formatCaption(ExchangeFormat format)
{
    return QString::fromLatin1(namesOf(format).caption);
}

QString formatSuffix(ExchangeFormat format)
{
    return QString::fromLatin1(namesOf(format).suffix);
}

QString formatFilter(ExchangeFormat format)
{
    return QStringLiteral("%1 (*.%2)").arg(formatCaption(format), formatSuffix(format));
}

ExchangeFormat guessFormat(const QString &fileName, const QByteArray &contents)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("gift"))
        return ExchangeFormat::Gift;
    if (suffix == QLatin1String("xml"))
        return ExchangeFormat::MoodleXml;
    const QString text = exchange::decodeSource(contents);
    if (aiken::looksLikeAiken(text))
        return ExchangeFormat::Aiken;
    const QString start = text.trimmed();
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ExchangeFormat::MoodleXml;
    return ExchangeFormat::Gift;
}

exchange::ParseResult parseQuestions(const QByteArray &contents, ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return gift::parse(exchange::decodeSource(contents));
    case ExchangeFormat::MoodleXml:
        return moodle::parse(contents);
    case ExchangeFormat::Aiken:
        return aiken::parse(exchange::decodeSource(contents));
    }
    return {};
}

WrittenQuestions writeQuestions(const QList<exchange::Question> &questions, ExchangeFormat format, const QString &testName)
{
    WrittenQuestions written;
    QList<exchange::Question> fit;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const exchange::Question &question = questions[i];
        QString reason;
        if (format == ExchangeFormat::Aiken)
            reason = aiken::unfitReason(question);
        else if (format == ExchangeFormat::MoodleXml)
            reason = moodle::unfitReason(question);
        if (reason.isEmpty()) {
            fit.append(question);
            continue;
        }
        const int number = question.number > 0 ? question.number : int(i + 1);
        written.leftOut.append(QStringLiteral("Question %1 left out: %2.").arg(number).arg(reason));
    }
    written.count = fit.size();
    switch (format) {
    case ExchangeFormat::Gift:
        written.contents = gift::write(fit, testName).toUtf8();
        break;
    case ExchangeFormat::MoodleXml:
        written.contents = moodle::write(fit, testName);
        break;
    case ExchangeFormat::Aiken:
        written.contents = aiken::write(fit).toUtf8();
        break;
    }
    return written;
}

QString nothingFitsMessage(const WrittenQuestions &written, ExchangeFormat format)
{
    if (written.count > 0 || written.leftOut.isEmpty())
        return {};
    return QStringLiteral("No question of the test can be written as %1; no file was written.")
        .arg(formatCaption(format));
}

} // namespace velmora
