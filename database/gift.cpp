#include "database/gift.h"

#include "database/cp1252.h"
#include "database/htmltext.h"
#include "database/qdbformat.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace velmora::gift {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
// Characters that GIFT escapes with a backslash.
const QString kSpecial = QStringLiteral("~=#{}:\\");
// The blank that stands for the answer of a question with text after its
// answer block ("missing word" form).
const QString kBlank = QStringLiteral("_____");

// Index of the first occurrence of needle at or after from that is not
// escaped by a backslash; -1 when there is none.
qsizetype findUnescaped(QStringView s, QStringView needle, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (s.mid(i).startsWith(needle))
            return i;
    }
    return -1;
}

QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar next = raw[i + 1];
            if (next == QLatin1Char('n')) {
                out += kLineBreak;
                ++i;
                continue;
            }
            if (kSpecial.contains(next)) {
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString escape(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (kSpecial.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The lines of one question: consecutive lines that are neither empty nor
// comments, joined by blanks (a line break in the source is a blank in the
// text; "\n" makes a real one).
struct Block
{
    int line = 0;
    QString text;
};

QList<Block> splitBlocks(const QString &source)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = source.split(lineBreak);
    QList<Block> blocks;
    bool open = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(QStringLiteral("//")) || trimmed.startsWith(QStringLiteral("$CATEGORY:")))
            continue;
        if (trimmed.isEmpty()) {
            open = false;
            continue;
        }
        if (!open) {
            blocks.append(Block{int(i + 1), QString()});
            open = true;
        } else {
            blocks.last().text += QLatin1Char(' ');
        }
        blocks.last().text += lines[i];
    }
    return blocks;
}

// Removes a leading text-format marker such as [plain] or [html]; html
// tells whether the texts of the question are HTML.
QString stripFormat(const QString &text, bool &html)
{
    static const QRegularExpression marker(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = marker.match(text);
    html = match.hasMatch() && match.captured(1).compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
    return text.mid(match.hasMatch() ? match.capturedLength() : 0);
}

// The text of an escaped piece of a question, HTML made plain.
QString textOf(QStringView raw, bool html)
{
    return html ? htmlToText(unescape(raw)) : unescape(raw);
}

// Cuts answer feedback ("#...") from raw; notes that it was dropped.
QStringView withoutFeedback(QStringView raw, bool &hadFeedback)
{
    const qsizetype hash = findUnescaped(raw, u"#");
    if (hash < 0)
        return raw;
    if (!raw.mid(hash).trimmed().isEmpty())
        hadFeedback = true;
    return raw.left(hash);
}

struct Answer
{
    bool right = false;
    QString raw; // without marker, weight and feedback, still escaped
};

// Splits the inside of an answer block into its =right and ~wrong answers.
QString splitAnswers(QStringView block, QList<Answer> &answers, bool &hadFeedback)
{
    if (block.isEmpty() || (block[0] != QLatin1Char('=') && block[0] != QLatin1Char('~')))
        return QStringLiteral("the answers must start with = (right) or ~ (wrong)");
    qsizetype start = 0;
    while (start < block.size()) {
        const qsizetype nextRight = findUnescaped(block, u"=", start + 1);
        const qsizetype nextWrong = findUnescaped(block, u"~", start + 1);
        qsizetype end = block.size();
        if (nextRight >= 0)
            end = nextRight;
        if (nextWrong >= 0 && nextWrong < end)
            end = nextWrong;
        Answer answer;
        answer.right = block[start] == QLatin1Char('=');
        QStringView raw = withoutFeedback(block.mid(start + 1, end - start - 1), hadFeedback).trimmed();
        if (raw.startsWith(QLatin1Char('%'))) {
            const qsizetype close = raw.indexOf(QLatin1Char('%'), 1);
            bool isNumber = false;
            const double weight = close < 0 ? 0.0 : raw.mid(1, close - 1).toDouble(&isNumber);
            const bool plain = isNumber && (answer.right ? weight == 100.0 : weight == 0.0);
            if (!plain)
                return QStringLiteral("answer weights (%...%) cannot be stored");
            raw = raw.mid(close + 1).trimmed();
        }
        answer.raw = raw.toString();
        answers.append(answer);
        start = end;
    }
    return {};
}

bool parseTruth(QStringView word, bool &truth)
{
    const QString upper = word.toString().toUpper();
    if (upper == QStringLiteral("T") || upper == QStringLiteral("TRUE")) {
        truth = true;
        return true;
    }
    if (upper == QStringLiteral("F") || upper == QStringLiteral("FALSE")) {
        truth = false;
        return true;
    }
    return false;
}

// Reads the answer block into question; returns the reason for a refusal.
QString parseAnswers(QStringView block, Question &question, bool html, bool &hadFeedback)
{
    block = block.trimmed();
    if (block.isEmpty())
        return QStringLiteral("an essay question (empty answer block) cannot be stored");
    if (block.startsWith(QLatin1Char('#')))
        return QStringLiteral("a numerical question cannot be stored");
    if (parseTruth(withoutFeedback(block, hadFeedback).trimmed(), question.truth)) {
        question.kind = Kind::TrueFalse;
        return {};
    }
    QList<Answer> answers;
    if (QString problem = splitAnswers(block, answers, hadFeedback); !problem.isEmpty())
        return problem;
    qsizetype rights = 0;
    bool allPairs = true;
    for (const Answer &answer : answers) {
        if (answer.right) {
            ++rights;
            allPairs = allPairs && answer.raw.contains(QStringLiteral("->"));
        } else {
            question.wrong.append(textOf(answer.raw, html));
        }
        if (answer.right && question.answer.isEmpty())
            question.answer = textOf(answer.raw, html);
    }
    const qsizetype wrongs = question.wrong.size();
    if (wrongs == 0) {
        if (rights > 1 && allPairs)
            return QStringLiteral("a matching question cannot be stored");
        if (rights != 1) {
            return QStringLiteral("a write-in question takes exactly one accepted answer (=); this one has %1")
                .arg(rights);
        }
        question.kind = Kind::WriteIn;
        return {};
    }
    if (rights != 1 || wrongs != 3) {
        return QStringLiteral("a multiple-choice question needs one right answer (=) and exactly three wrong "
                              "answers (~); this one has %1 right and %2 wrong")
            .arg(rights)
            .arg(wrongs);
    }
    question.kind = Kind::MultipleChoice;
    return {};
}

// Reads one question; returns the reason for a refusal.
QString parseBlock(const Block &block, Question &question, bool &hadFeedback)
{
    question.line = block.line;
    QStringView rest = QStringView(block.text).trimmed();
    if (rest.startsWith(QStringLiteral("::"))) {
        const qsizetype close = findUnescaped(rest, u"::", 2);
        if (close < 0)
            return QStringLiteral("the title is not closed with ::");
        question.title = unescape(rest.mid(2, close - 2).trimmed());
        rest = rest.mid(close + 2);
    }
    const qsizetype open = findUnescaped(rest, u"{");
    if (open < 0)
        return QStringLiteral("the question has no answer block {...}");
    const qsizetype close = findUnescaped(rest, u"}", open + 1);
    if (close < 0)
        return QStringLiteral("the answer block is not closed with }");
    if (findUnescaped(rest, u"{", open + 1) >= 0 && findUnescaped(rest, u"{", open + 1) < close)
        return QStringLiteral("an answer block may not hold another {");
    if (findUnescaped(rest, u"{", close + 1) >= 0)
        return QStringLiteral("the question has more than one answer block");

    const QStringView rawHead = rest.left(open);
    const QStringView rawTail = rest.mid(close + 1);
    bool html = false;
    const QString head = stripFormat(rawHead.trimmed().toString(), html).trimmed();
    question.text = textOf(head, html);
    if (const QString tail = textOf(rawTail.trimmed(), html); !tail.isEmpty()) {
        // Text on both sides of the answers: the answer fills a blank.
        if (!question.text.isEmpty() && rawHead.back().isSpace())
            question.text += QLatin1Char(' ');
        question.text += kBlank;
        if (rawTail.front().isSpace())
            question.text += QLatin1Char(' ');
        question.text += tail;
    }
    return parseAnswers(rest.mid(open + 1, close - open - 1), question, html, hadFeedback);
}

// An answer as written in its block. One that starts with "%" would read as
// a weight; an explicit plain weight (100 right, 0 wrong) keeps it as text.
QString answerText(const QString &answer, bool right)
{
    QString text = escape(answer);
    if (!text.startsWith(QLatin1Char('%')))
        return text;
    return (right ? QStringLiteral("%100%") : QStringLiteral("%0%")) + text;
}

QString answerBlock(const Question &question)
{
    switch (question.kind) {
    case Kind::TrueFalse:
        return question.truth ? QStringLiteral("{T}") : QStringLiteral("{F}");
    case Kind::WriteIn:
        return QStringLiteral("{=") + answerText(question.answer, true) + QLatin1Char('}');
    case Kind::MultipleChoice:
        break;
    }
    QString block = QStringLiteral("{=") + answerText(question.answer, true);
    for (const QString &wrong : question.wrong)
        block += QStringLiteral(" ~") + answerText(wrong, false);
    return block + QLatin1Char('}');
}

} // namespace

Kind kindOf(qint32 flags)
{
    switch (qdb::carriedTexts(flags)) {
    case qdb::CarriedTexts::WriteIn:
        return Kind::WriteIn;
    case qdb::CarriedTexts::TrueFalse:
        return Kind::TrueFalse;
    case qdb::CarriedTexts::All:
        break;
    }
    return Kind::MultipleChoice;
}

ParseResult parse(const QString &source)
{
    ParseResult result;
    for (const Block &block : splitBlocks(source)) {
        Question question;
        bool hadFeedback = false;
        const QString problem = parseBlock(block, question, hadFeedback);
        if (!problem.isEmpty()) {
            result.problems.append(QStringLiteral("line %1: %2").arg(block.line).arg(problem));
            continue;
        }
        if (hadFeedback)
            result.notes.append(QStringLiteral("line %1: feedback (#...) is not kept").arg(block.line));
        result.questions.append(question);
    }
    return result;
}

QString write(const QList<Question> &questions, const QString &testName)
{
    QString out = QStringLiteral("// ") + escape(testName) + QStringLiteral("\n\n");
    for (const Question &question : questions) {
        if (question.number > 0)
            out += QStringLiteral("// question %1\n").arg(question.number);
        if (!question.title.isEmpty())
            out += QStringLiteral("::") + escape(question.title) + QStringLiteral(":: ");
        QString text = escape(question.text);
        // A text that would read as a format marker or (at the start of a
        // line) as a comment is marked as plain text.
        if (text.startsWith(QLatin1Char('[')) || text.startsWith(QStringLiteral("//")))
            text.prepend(QStringLiteral("[plain]"));
        out += text + QLatin1Char(' ') + answerBlock(question) + QStringLiteral("\n\n");
    }
    return out;
}

QString decodeSource(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return cp1252::decode(bytes);
}

} // namespace velmora::gift
