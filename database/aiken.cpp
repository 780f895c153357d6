#include "database/aiken.h"

#include "base/textlines.h"

#include <QRegularExpression>

namespace velmora::aiken {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

const QRegularExpression &choicePattern()
{
    // Blanks as QString sees them, a no-break space among them (as word
    // processors write one after "A."), the same as trimming and oneLine.
    static const QRegularExpression pattern(QStringLiteral("^([A-Z])[.)](?:\\s+(.*))?$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &answerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^ANSWER:\\s*(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Reads one question after another, line by line.
class Reader
{
public:
    explicit Reader(exchange::ParseResult &result)
        : m_result(result)
    {
    }

    void readLine(int number, const QString &line)
    {
        const QString trimmed = line.trimmed();
        const QRegularExpressionMatch choice = choicePattern().match(trimmed);
        const QRegularExpressionMatch answer = answerPattern().match(trimmed);
        switch (m_state) {
        case State::Skipping:
            if (trimmed.isEmpty())
                m_state = State::Idle;
            return;
        case State::Idle:
            if (trimmed.isEmpty())
                return;
            if (choice.hasMatch() || answer.hasMatch()) {
                refuseAt(number, QStringLiteral("a choice or ANSWER line comes before any question text"));
                m_state = State::Skipping;
                return;
            }
            startQuestion(number, trimmed);
            return;
        case State::Text:
            if (trimmed.isEmpty() || answer.hasMatch()) {
                refuse(QStringLiteral("the question has no choices (A. ...)"));
                m_state = State::Idle;
                return;
            }
            if (choice.hasMatch()) {
                m_state = State::Choices;
                addChoice(number, choice);
                return;
            }
            m_question.text += kLineBreak + trimmed;
            return;
        case State::Choices:
            if (trimmed.isEmpty())
                return;
            if (choice.hasMatch()) {
                addChoice(number, choice);
                return;
            }
            if (answer.hasMatch()) {
                finish(number, answer.captured(1));
                return;
            }
            refuse(QStringLiteral("the question has no ANSWER line"));
            startQuestion(number, trimmed);
            return;
        }
    }

    void end()
    {
        if (m_state == State::Text)
            refuse(QStringLiteral("the question has no choices (A. ...)"));
        else if (m_state == State::Choices)
            refuse(QStringLiteral("the question has no ANSWER line"));
        m_state = State::Idle;
    }

private:
    enum class State { Idle, Text, Choices, Skipping };

    void startQuestion(int number, const QString &text)
    {
        m_question = exchange::Question{};
        m_question.line = number;
        m_question.text = text;
        m_choices.clear();
        m_state = State::Text;
    }

    void addChoice(int number, const QRegularExpressionMatch &choice)
    {
        const QChar expected = QChar(char16_t(u'A' + m_choices.size()));
        if (choice.captured(1).at(0) != expected) {
            refuseAt(number,
                     QStringLiteral("choice %1 is out of order; %2 was expected").arg(choice.captured(1), expected));
            m_state = State::Skipping;
            return;
        }
        m_choices.append(choice.captured(2).trimmed());
    }

    void finish(int number, const QString &letter)
    {
        m_state = State::Idle;
        const qsizetype right =
            letter.size() == 1 ? qsizetype(letter.at(0).toUpper().unicode()) - qsizetype(u'A') : qsizetype(-1);
        if (m_choices.size() != 4) {
            refuse(QStringLiteral("a multiple-choice question takes exactly four choices (A to D); this one has %1")
                       .arg(m_choices.size()));
            return;
        }
        if (right < 0 || right >= m_choices.size()) {
            refuseAt(number, QStringLiteral("ANSWER: %1 names none of the choices").arg(letter));
            return;
        }
        m_question.kind = QuestionKind::MultipleChoice;
        m_question.answer = m_choices.at(right);
        for (qsizetype i = 0; i < m_choices.size(); ++i) {
            if (i != right)
                m_question.wrong.append(m_choices.at(i));
        }
        m_result.questions.append(m_question);
    }

    // Refuses the question being read, naming the line it starts on.
    void refuse(const QString &reason) { refuseAt(m_question.line, reason); }

    void refuseAt(int line, const QString &reason)
    {
        m_result.problems.append(lineProblem(line, reason));
    }

    exchange::ParseResult &m_result;
    State m_state = State::Idle;
    exchange::Question m_question;
    QStringList m_choices;
};

} // namespace

exchange::ParseResult parse(const QString &source)
{
    exchange::ParseResult result;
    Reader reader(result);
    const QStringList lines = splitTextLines(source);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        reader.readLine(int(i + 1), line);
    }
    reader.end();
    return result;
}

bool looksLikeAiken(const QString &text)
{
    // The reader's own line patterns, on the lines as it reads them.
    bool answer = false;
    bool choice = false;
    for (const QString &line : splitTextLines(text)) {
        const QString trimmed = line.trimmed();
        answer = answer || answerPattern().match(trimmed).hasMatch();
        choice = choice || choicePattern().match(trimmed).hasMatch();
        if (answer && choice)
            return true;
    }
    return false;
}

QString oneLine(const QString &text)
{
    return splitTextLines(text).join(QLatin1Char(' ')).simplified();
}

QString unfitReason(const exchange::Question &question)
{
    switch (question.kind) {
    case QuestionKind::TrueFalse:
        return QStringLiteral("Aiken holds multiple-choice questions only, and this one is True-False");
    case QuestionKind::WriteIn:
        return QStringLiteral("Aiken holds multiple-choice questions only, and this one is write-in");
    case QuestionKind::MultipleChoice:
        break;
    }
    const QString text = oneLine(question.text);
    if (choicePattern().match(text).hasMatch() || answerPattern().match(text).hasMatch())
        return QStringLiteral("its question text would read as a choice or an ANSWER line");
    return {};
}

QString write(const QList<exchange::Question> &questions)
{
    QString out;
    for (const exchange::Question &question : questions) {
        out += oneLine(question.text) + QLatin1Char('\n');
        const QStringList choices = QStringList{question.answer} + question.wrong;
        for (qsizetype i = 0; i < choices.size(); ++i)
            out += QStringLiteral("%1. %2\n").arg(QChar(char16_t(u'A' + i)), oneLine(choices.at(i)));
        out += QStringLiteral("ANSWER: A\n\n");
    }
    return out;
}

} // namespace velmora::aiken
