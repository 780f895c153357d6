#include "database/moodlexml.h"

#include "base/counttext.h"
#include "base/textlines.h"
#include "database/textformat.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmora::moodle {

namespace {

// A text element (<questiontext>, <answer>, <name>...): its <text> and the
// format it is written in.
struct RichText
{
    QString text;
    QString format;
    bool hasImage = false;
    bool hasFeedback = false;
};

struct Answer
{
    QString fraction;
    RichText text;
};

struct RawQuestion
{
    int line = 0;
    QString type;
    RichText name;
    RichText questionText;
    QList<Answer> answers;
};

// What reading a question changed in its texts, for the import notes.
struct Findings
{
    bool scriptsMarked = false;
    bool markdown = false;
};

// The plain text that a text element stands for. HTML and Markdown are made
// plain; a text in any other format is taken as it is, its line breaks as
// carriage return + line feed.
QString plainText(const RichText &rich, Findings *found = nullptr)
{
    const std::optional<TextFormat> format = textFormatFromName(rich.format);
    if (format == TextFormat::Html || format == TextFormat::Markdown) {
        const PlainText plain = toPlainText(rich.text, *format);
        if (found != nullptr) {
            found->scriptsMarked = found->scriptsMarked || plain.scriptsMarked;
            found->markdown = found->markdown || plain.markdownRemoved;
        }
        return plain.text;
    }
    return splitTextLines(rich.text.trimmed()).join(QStringLiteral("\r\n"));
}

bool hasText(const RichText &rich)
{
    return !plainText(rich).isEmpty();
}

// Reads the element xml is on into rich; the reader ends on its end.
void readRichText(QXmlStreamReader &xml, RichText &rich)
{
    rich.format = xml.attributes().value(QLatin1String("format")).toString();
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("text")) {
            rich.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("file")) {
            rich.hasImage = true;
            xml.skipCurrentElement();
        } else if (name == QLatin1String("feedback")) {
            RichText feedback;
            readRichText(xml, feedback);
            rich.hasFeedback = rich.hasFeedback || hasText(feedback);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (rich.format.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0 &&
        rich.text.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        rich.hasImage = true;
}

void readQuestion(QXmlStreamReader &xml, RawQuestion &question)
{
    question.line = int(xml.lineNumber());
    question.type = xml.attributes().value(QLatin1String("type")).toString().toLower();
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("name")) {
            readRichText(xml, question.name);
        } else if (name == QLatin1String("questiontext")) {
            readRichText(xml, question.questionText);
        } else if (name == QLatin1String("answer")) {
            Answer answer;
            answer.fraction = xml.attributes().value(QLatin1String("fraction")).toString();
            readRichText(xml, answer.text);
            question.answers.append(answer);
        } else {
            xml.skipCurrentElement();
        }
    }
}

QString refusedType(const QString &type)
{
    static const QList<std::pair<QString, QString>> kinds = {
        {QStringLiteral("essay"), QStringLiteral("an essay question")},
        {QStringLiteral("numerical"), QStringLiteral("a numerical question")},
        {QStringLiteral("matching"), QStringLiteral("a matching question")},
        {QStringLiteral("multianswer"), QStringLiteral("a cloze question (embedded answers)")},
        {QStringLiteral("cloze"), QStringLiteral("a cloze question (embedded answers)")},
        {QStringLiteral("description"), QStringLiteral("a description (no question)")},
        {QStringLiteral("calculated"), QStringLiteral("a calculated question")},
        {QStringLiteral("calculatedsimple"), QStringLiteral("a calculated question")},
        {QStringLiteral("calculatedmulti"), QStringLiteral("a calculated question")},
        {QStringLiteral("randomsamatch"), QStringLiteral("a random matching question")},
        {QStringLiteral("ddwtos"), QStringLiteral("a drag-and-drop question")},
        {QStringLiteral("gapselect"), QStringLiteral("a select-missing-words question")},
    };
    for (const auto &[name, description] : kinds) {
        if (type == name)
            return description + QStringLiteral(" cannot be stored");
    }
    if (type.isEmpty())
        return QStringLiteral("a question without a type cannot be stored");
    return QStringLiteral("a question of type \"%1\" cannot be stored").arg(type);
}

enum class Weight { Right, Wrong, Other };

Weight weightOf(const Answer &answer)
{
    bool ok = false;
    const double fraction = answer.fraction.trimmed().toDouble(&ok);
    if (!ok)
        return Weight::Other;
    if (fraction == 100.0)
        return Weight::Right;
    return fraction == 0.0 ? Weight::Wrong : Weight::Other;
}

// Turns a raw question into question; returns the reason for a refusal.
QString convert(const RawQuestion &raw, exchange::Question &question, Findings &found)
{
    question.line = raw.line;
    question.text = plainText(raw.questionText, &found);
    question.title = plainText(raw.name);
    // The name Moodle (and the export) gives a question without one is no
    // reference.
    if (question.title == defaultName(question.text))
        question.title.clear();
    if (raw.type == QLatin1String("truefalse")) {
        std::optional<bool> truth;
        bool plain = raw.answers.size() == 2;
        for (const Answer &answer : raw.answers) {
            const QString word = plainText(answer.text).toLower();
            plain = plain && (word == QLatin1String("true") || word == QLatin1String("false"));
            if (weightOf(answer) == Weight::Right && !truth)
                truth = word == QLatin1String("true");
            else if (weightOf(answer) != Weight::Wrong)
                plain = false;
        }
        if (!plain || !truth)
            return QStringLiteral("a True-False question needs the answers true and false, one of them with "
                                  "fraction 100 and the other with 0");
        question.kind = QuestionKind::TrueFalse;
        question.truth = *truth;
        return {};
    }
    const bool multi = raw.type == QLatin1String("multichoice");
    if (!multi && raw.type != QLatin1String("shortanswer"))
        return refusedType(raw.type);
    qsizetype rights = 0;
    for (const Answer &answer : raw.answers) {
        switch (weightOf(answer)) {
        case Weight::Right:
            ++rights;
            if (question.answer.isEmpty())
                question.answer = plainText(answer.text, &found);
            break;
        case Weight::Wrong:
            question.wrong.append(plainText(answer.text, &found));
            break;
        case Weight::Other:
            return QStringLiteral("answer fractions other than 100 and 0 (\"%1\") cannot be stored")
                .arg(answer.fraction);
        }
    }
    if (!multi) {
        if (raw.answers.size() != 1 || rights != 1) {
            return QStringLiteral("a short-answer question takes exactly one accepted answer (fraction 100); this "
                                  "one has %1")
                .arg(countText(raw.answers.size(), QStringLiteral("answer")));
        }
        question.kind = QuestionKind::WriteIn;
        return {};
    }
    if (rights != 1 || question.wrong.size() != 3) {
        return QStringLiteral("a multiple-choice question needs one right answer (fraction 100) and exactly three "
                              "wrong answers (fraction 0); this one has %1 right and %2 wrong")
            .arg(rights)
            .arg(question.wrong.size());
    }
    question.kind = QuestionKind::MultipleChoice;
    return {};
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Comments may not hold "--" nor end with "-".
QString commentText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    while (out.contains(QLatin1String("--")))
        out.replace(QLatin1String("--"), QLatin1String("- -"));
    return QLatin1Char(' ') + out + QLatin1Char(' ');
}

// Line breaks of a test are carriage return + line feed; XML reads them as
// line feeds.
QString xmlText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void writeText(QXmlStreamWriter &xml, const QString &element, const QString &text, const QString &fraction = {})
{
    xml.writeStartElement(element);
    if (!fraction.isEmpty())
        xml.writeAttribute(QStringLiteral("fraction"), fraction);
    if (element != QLatin1String("name"))
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("plain_text"));
    xml.writeTextElement(QStringLiteral("text"), xmlText(text));
    xml.writeEndElement();
}

QString typeOf(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::MultipleChoice:
        return QStringLiteral("multichoice");
    case QuestionKind::TrueFalse:
        return QStringLiteral("truefalse");
    case QuestionKind::WriteIn:
        return QStringLiteral("shortanswer");
    }
    return {};
}

} // namespace

exchange::ParseResult parse(const QByteArray &bytes)
{
    exchange::ParseResult result;
    QXmlStreamReader xml(bytes);
    if (xml.readNextStartElement() && xml.name() != QLatin1String("quiz")) {
        result.error = QStringLiteral("line %1: the file is not question XML: it starts with <%2>, not <quiz>")
                           .arg(xml.lineNumber())
                           .arg(xml.name());
        return result;
    }
    while (!xml.hasError() && xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("question")) {
            xml.skipCurrentElement();
            continue;
        }
        RawQuestion raw;
        readQuestion(xml, raw);
        if (xml.hasError() || raw.type == QLatin1String("category"))
            continue;
        exchange::Question question;
        Findings found;
        if (const QString problem = convert(raw, question, found); !problem.isEmpty()) {
            const QString name = plainText(raw.name);
            const QString named = name.isEmpty() ? QString() : QStringLiteral("\"%1\": ").arg(name);
            result.problems.append(QStringLiteral("line %1: %2%3").arg(raw.line).arg(named, problem));
            continue;
        }
        const bool feedback = std::any_of(raw.answers.begin(), raw.answers.end(),
                                          [](const Answer &answer) { return answer.text.hasFeedback; });
        if (feedback)
            result.notes.append(QStringLiteral("line %1: answer feedback is not kept").arg(raw.line));
        if (raw.questionText.hasImage)
            result.notes.append(QStringLiteral("line %1: images of the question text are not kept").arg(raw.line));
        if (found.scriptsMarked)
            result.notes.append(scriptsNote(raw.line));
        if (found.markdown)
            result.notes.append(markdownNote(raw.line));
        result.questions.append(question);
    }
    // Whatever follows the root must be well formed too.
    while (!xml.hasError() && !xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        const QString reason = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                   ? QStringLiteral("it ends before its elements are closed")
                                   : xml.errorString();
        result = exchange::ParseResult{};
        result.error = QStringLiteral("line %1: the file is not well-formed XML: %2").arg(xml.lineNumber()).arg(reason);
    }
    return result;
}

QString defaultName(const QString &text)
{
    constexpr qsizetype kLength = 80;
    const QString ending = QStringLiteral("...");
    const QString simple = text.simplified();
    if (simple.size() <= kLength)
        return simple;
    QString cut = simple.left(kLength - ending.size() + 1);
    const qsizetype blank = cut.lastIndexOf(QLatin1Char(' '));
    cut.truncate(blank > 0 ? blank : kLength - ending.size());
    return cut.trimmed() + ending;
}

QString unfitReason(const exchange::Question &question)
{
    for (const QString &text : QStringList{question.title, question.text, question.answer} + question.wrong) {
        for (const char32_t c : text.toUcs4()) {
            if (!isXmlCharacter(c))
                return QStringLiteral("a text has the control character U+%1, which XML cannot carry")
                    .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
    }
    return {};
}

QByteArray write(const QList<exchange::Question> &questions, const QString &testName)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    xml.writeComment(commentText(testName));
    for (const exchange::Question &question : questions) {
        if (question.number > 0)
            xml.writeComment(QStringLiteral(" question %1 ").arg(question.number));
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), typeOf(question.kind));
        writeText(xml, QStringLiteral("name"), question.title.isEmpty() ? defaultName(question.text) : question.title);
        writeText(xml, QStringLiteral("questiontext"), question.text);
        switch (question.kind) {
        case QuestionKind::MultipleChoice:
            writeText(xml, QStringLiteral("answer"), question.answer, QStringLiteral("100"));
            for (const QString &wrong : question.wrong)
                writeText(xml, QStringLiteral("answer"), wrong, QStringLiteral("0"));
            xml.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
            xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
            break;
        case QuestionKind::TrueFalse:
            writeText(xml, QStringLiteral("answer"), QStringLiteral("true"),
                      question.truth ? QStringLiteral("100") : QStringLiteral("0"));
            writeText(xml, QStringLiteral("answer"), QStringLiteral("false"),
                      question.truth ? QStringLiteral("0") : QStringLiteral("100"));
            break;
        case QuestionKind::WriteIn:
            writeText(xml, QStringLiteral("answer"), question.answer, QStringLiteral("100"));
            xml.writeTextElement(QStringLiteral("usecase"), QStringLiteral("0"));
            break;
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace velmora::moodle
