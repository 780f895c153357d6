#include "editor/exchange.h"

#include "database/aiken.h"
#include "database/moodlexml.h"

#include <QFileInfo>

namespace velmora {

QString formatName(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return QStringLiteral("gift");
    case ExchangeFormat::MoodleXml:
        return QStringLiteral("moodle");
    case ExchangeFormat::Aiken:
        return QStringLiteral("aiken");
    }
    return {};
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
    switch (format) {
    case ExchangeFormat::Gift:
        return QStringLiteral("GIFT");
    case ExchangeFormat::MoodleXml:
        return QStringLiteral("Moodle XML");
    case ExchangeFormat::Aiken:
        return QStringLiteral("Aiken");
    }
    return {};
}

QString formatSuffix(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return QStringLiteral("gift");
    case ExchangeFormat::MoodleXml:
        return QStringLiteral("xml");
    case ExchangeFormat::Aiken:
        return QStringLiteral("txt");
    }
    return {};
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
    const QString text = gift::decodeSource(contents);
    if (aiken::looksLikeAiken(text))
        return ExchangeFormat::Aiken;
    const QString start = text.trimmed();
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ExchangeFormat::MoodleXml;
    return ExchangeFormat::Gift;
}

gift::ParseResult parseQuestions(const QByteArray &contents, ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Gift:
        return gift::parse(gift::decodeSource(contents));
    case ExchangeFormat::MoodleXml:
        return moodle::parse(contents);
    case ExchangeFormat::Aiken:
        return aiken::parse(gift::decodeSource(contents));
    }
    return {};
}

WrittenQuestions writeQuestions(const QList<gift::Question> &questions, ExchangeFormat format,
                                const QString &testName)
{
    WrittenQuestions written;
    QList<gift::Question> fit;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const gift::Question &question = questions[i];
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

} // namespace velmora
