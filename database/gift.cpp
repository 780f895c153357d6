#include "database/gift.h"

#include "base/textlines.h"
#include "database/textformat.h"

#include <QRegularExpression>

namespace velmora::gift {

using exchange::ParseResult;
using exchange::Question;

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
    const QStringList lines = splitTextLines(source);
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

// What reading a question changed in its texts, for the import notes.
struct Findings
{
    bool feedback = false;      // answer feedback dropped
    bool scriptsMarked = false; // superscripts or subscripts written with ^ and _
    bool markdown = false;      // Markdown marks removed
};

// Removes a leading text-format marker ([html], [moodle], [plain],
// [markdown]) and sets format to the one it names; format is left as it was
// when there is none.
QStringView stripFormat(QStringView text, TextFormat &format)
{
    static const QRegularExpression marker(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = marker.match(text);
    if (!match.hasMatch())
        return text;
    format = *textFormatFromName(match.capturedView(1));
    return text.mid(match.capturedLength());
}

// The text of an escaped piece of a question in format, made plain.
QString textOf(QStringView raw, TextFormat format, Findings &found)
{
    const PlainText plain = toPlainText(unescape(raw), format);
    found.scriptsMarked = found.scriptsMarked || plain.scriptsMarked;
    found.markdown = found.markdown || plain.markdownRemoved;
    return plain.text;
}

// The text of an answer: its own format marker, else the question's format.
QString answerTextOf(QStringView raw, TextFormat questionFormat, Findings &found)
{
    TextFormat format = questionFormat;
    const QStringView rest = stripFormat(raw, format);
    return textOf(rest, format, found);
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
    if (block.isEmpty())
        return QStringLiteral("the answers must start with = (right) or ~ (wrong)");
    // A block with neither = nor ~ is the one accepted answer of a write-in,
    // as Moodle reads it.
    const bool bare = block[0] != QLatin1Char('=') && block[0] != QLatin1Char('~');
    if (bare && (findUnescaped(block, u"=") >= 0 || findUnescaped(block, u"~") >= 0))
        return QStringLiteral("the answers must start with = (right) or ~ (wrong)");
    // start is the index of an answer's = or ~ (-1 before a bare answer).
    qsizetype start = bare ? -1 : 0;
    while (start < block.size()) {
        const qsizetype nextRight = findUnescaped(block, u"=", start + 1);
        const qsizetype nextWrong = findUnescaped(block, u"~", start + 1);
        qsizetype end = block.size();
        if (nextRight >= 0)
            end = nextRight;
        if (nextWrong >= 0 && nextWrong < end)
            end = nextWrong;
        Answer answer;
        answer.right = start < 0 || block[start] == QLatin1Char('=');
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
QString parseAnswers(QStringView block, Question &question, TextFormat format, Findings &found)
{
    bool &hadFeedback = found.feedback;
    block = block.trimmed();
    if (block.isEmpty())
        return QStringLiteral("an essay question (empty answer block) cannot be stored");
    if (block.startsWith(QLatin1Char('#')))
        return QStringLiteral("a numerical question cannot be stored");
    if (parseTruth(withoutFeedback(block, hadFeedback).trimmed(), question.truth)) {
        question.kind = QuestionKind::TrueFalse;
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
            question.wrong.append(answerTextOf(answer.raw, format, found));
        }
        if (answer.right && question.answer.isEmpty())
            question.answer = answerTextOf(answer.raw, format, found);
    }
    const qsizetype wrongs = question.wrong.size();
    if (wrongs == 0) {
        if (rights > 1 && allPairs)
            return QStringLiteral("a matching question cannot be stored");
        if (rights != 1) {
            return QStringLiteral("a write-in question takes exactly one accepted answer (=); this one has %1")
                .arg(rights);
        }
        question.kind = QuestionKind::WriteIn;
        return {};
    }
    if (rights != 1 || wrongs != 3) {
        return QStringLiteral("a multiple-choice question needs one right answer (=) and exactly three wrong "
                              "answers (~); this one has %1 right and %2 wrong")
            .arg(rights)
            .arg(wrongs);
    }
    question.kind = QuestionKind::MultipleChoice;
    return {};
}

// Reads one question; returns the reason for a refusal.
QString parseBlock(const Block &block, Question &question, Findings &found)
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
    TextFormat format = TextFormat::Plain;
    const QStringView head = stripFormat(rawHead.trimmed(), format).trimmed();
    question.text = textOf(head, format, found);
    if (const QString tail = textOf(rawTail.trimmed(), format, found); !tail.isEmpty()) {
        // Text on both sides of the answers: the answer fills a blank.
        if (!question.text.isEmpty() && rawHead.back().isSpace())
            question.text += QLatin1Char(' ');
        question.text += kBlank;
        if (rawTail.front().isSpace())
            question.text += QLatin1Char(' ');
        question.text += tail;
    }
    return parseAnswers(rest.mid(open + 1, close - open - 1), question, format, found);
}

// Whether text starts with what reads as a format marker ("[html]"...).
bool startsWithMarker(QStringView text)
{
    TextFormat format = TextFormat::Plain;
    return stripFormat(text, format).size() != text.size();
}

// An answer as written in its block. One that starts with a format marker
// is marked as plain text; one that starts with "%" would read as a weight,
// so an explicit plain weight (100 right, 0 wrong) keeps it as text.
QString answerText(const QString &answer, bool right)
{
    QString text = escape(answer);
    if (startsWithMarker(text))
        text.prepend(QStringLiteral("[plain]"));
    if (!text.startsWith(QLatin1Char('%')))
        return text;
    return (right ? QStringLiteral("%100%") : QStringLiteral("%0%")) + text;
}

QString answerBlock(const Question &question)
{
    switch (question.kind) {
    case QuestionKind::TrueFalse:
        return question.truth ? QStringLiteral("{T}") : QStringLiteral("{F}");
    case QuestionKind::WriteIn:
        // With both "=" and "->" in its block Moodle reads a matching
        // question; without the "=" it reads the block as the one accepted
        // answer of a short answer, as this reader does.
        if (question.answer.contains(QLatin1String("->")))
            return QLatin1Char('{') + answerText(question.answer, true) + QLatin1Char('}');
        return QStringLiteral("{=") + answerText(question.answer, true) + QLatin1Char('}');
    case QuestionKind::MultipleChoice:
        break;
    }
    QString block = QStringLiteral("{=") + answerText(question.answer, true);
    for (const QString &wrong : question.wrong)
        block += QStringLiteral(" ~") + answerText(wrong, false);
    return block + QLatin1Char('}');
}

} // namespace

ParseResult parse(const QString &source)
{
    ParseResult result;
    for (const Block &block : splitBlocks(source)) {
        Question question;
        Findings found;
        const QString problem = parseBlock(block, question, found);
        if (!problem.isEmpty()) {
            result.problems.append(lineProblem(block.line, problem));
            continue;
        }
        if (found.feedback)
            result.notes.append(QStringLiteral("line %1: feedback (#...) is not kept").arg(block.line));
        if (found.scriptsMarked)
            result.notes.append(scriptsNote(block.line));
        if (found.markdown)
            result.notes.append(markdownNote(block.line));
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

} // namespace velmora::gift
