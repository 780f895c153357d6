#include "papers/layout.h"

#include "database/testfile.h"
#include "papers/serial.h"

#include <QStringList>
#include <cmath>

namespace velmora {

namespace {

constexpr double kTopY = 50;
constexpr double kBottomY = 980;
constexpr double kQuestionX = 50;
constexpr double kLabelX = 75;
constexpr double kChoiceX = 100;
constexpr double kQuestionWidth = 700;
constexpr double kChoiceWidth = 650;

QStringList wrapAll(QString text, double width, const Surface &surface)
{
    QStringList lines;
    while (!text.isEmpty())
        lines << WrapLine(text, width, surface);
    return lines;
}

// Lays out one question. A question that fits the page follows the page-break
// rule alone: it moves to a new page when the room below Y is too small and is
// never split. One taller than a whole page (Y 50 to 980) moves to a new page
// the same way and then flows on: every row that would pass 980 starts a new
// page first.
class QuestionPrinter
{
public:
    QuestionPrinter(Surface &surface, double rowHeight, double needed)
        : m_surface(surface)
        , m_rowHeight(rowHeight)
        , m_flows(needed > kBottomY - kTopY)
    {
        if (needed > kBottomY - m_surface.currentY())
            breakPage();
    }

    // Starts a row whose text sits at X = x.
    void row(double x)
    {
        if (m_flows && m_surface.currentY() > kTopY && m_surface.currentY() + m_rowHeight > kBottomY)
            breakPage();
        m_surface.setCurrentX(x);
    }

    void printAt(double x, const QString &text)
    {
        row(x);
        m_surface.print(text);
    }

    // A label and the first line of its text on one row.
    void printLabelled(const QString &label, const QString &text)
    {
        row(kLabelX);
        const double y = m_surface.currentY();
        m_surface.print(label);
        m_surface.setCurrentY(y);
        m_surface.setCurrentX(kChoiceX);
        m_surface.print(text);
    }

    void emptyLine() { m_surface.print(QString()); }

private:
    void breakPage()
    {
        m_surface.newPage();
        m_surface.setCurrentY(kTopY);
    }

    Surface &m_surface;
    double m_rowHeight;
    bool m_flows;
};

QString choiceLabel(int letter)
{
    return QString(QChar(char16_t(96 + letter))) + QLatin1Char('.');
}

} // namespace

void SetupPage(Surface &surface)
{
    surface.setScale(kPageWidth, kPageHeight);
    surface.setCurrentY(kTopY);
    surface.setFontSize(10);
}

void PrintHeader(Surface &surface, QString &title, QString &serial, const QString &student)
{
    title = trimTrailing(title);
    surface.setFontSize(14);
    surface.setBold(true);
    surface.setCurrentX(kPageWidth / 2 - surface.textWidth(title) / 2);
    surface.print(title);

    surface.setBold(false);
    surface.setFontSize(12);
    serial = QStringLiteral("Serial #: ") + serial;
    surface.setCurrentX(kPageWidth / 2 - surface.textWidth(serial) / 2);
    surface.print(serial);

    surface.setCurrentX(50);
    double y = surface.currentY();
    if (student.isEmpty()) {
        surface.print(QStringLiteral("Name:"));
    } else {
        // The name ends clear of "Date:".
        QString name = QStringLiteral("Name: ") + student;
        while (name.size() > 6 && surface.textWidth(name) > 540)
            name.chop(1);
        surface.print(name);
    }
    surface.setCurrentY(y);
    surface.setCurrentX(600);
    surface.print(QStringLiteral("Date:"));

    surface.setCurrentX(50);
    y = surface.currentY();
    surface.print(QStringLiteral("Score:"));
    surface.setCurrentY(y);
    surface.setCurrentX(400);
    surface.print(QStringLiteral("Graded by:"));

    surface.print(QString());
    surface.setCurrentX(50);
    surface.lineTo(750, surface.currentY());
    surface.setFontSize(10);
    surface.print(QString());
}

void PrintQuestion(Surface &surface, qint16 number, qint16 kind, QString &questionText, const QString &a,
                   const QString &b, const QString &c, const QString &d)
{
    if (kind != 2 && kind != 4 && kind != 64)
        return;
    const double h = std::nearbyint(surface.textHeight(QStringLiteral("ABC")));
    QString text = QString::number(number) + QStringLiteral(". ") + questionText;
    questionText.clear();
    const QStringList questionLines = wrapAll(text, kQuestionWidth, surface);
    const double lines = double(questionLines.size());

    if (kind == 64) {
        QuestionPrinter out(surface, h, (lines + 3) * h);
        for (const QString &line : questionLines)
            out.printAt(kQuestionX, line);
        out.emptyLine();
        out.printLabelled(QStringLiteral("a."), QStringLiteral("True"));
        out.printLabelled(QStringLiteral("b."), QStringLiteral("False\r\n"));
        return;
    }

    if (kind == 4) {
        QuestionPrinter out(surface, h, (lines + 1) * h);
        for (const QString &line : questionLines)
            out.printAt(kQuestionX, line);
        surface.print(QStringLiteral("\r\n\r\n"));
        return;
    }

    // Multiple choice: every line of every choice is printed; each choice's
    // first line shares its row with the choice's letter.
    QStringList choiceLines;
    QList<int> firstLine; // per letter 1..4, index into choiceLines
    for (const QString &choice : {a, b, c, d}) {
        firstLine << int(choiceLines.size());
        choiceLines << wrapAll(choice, kChoiceWidth, surface);
    }
    firstLine << int(choiceLines.size());

    QuestionPrinter out(surface, h, (double(choiceLines.size()) + lines + 1) * h);
    for (const QString &line : questionLines)
        out.printAt(kQuestionX, line);
    out.emptyLine();
    for (int letter = 1; letter <= 4; ++letter) {
        const int from = firstLine[letter - 1];
        const int to = firstLine[letter];
        // A choice without text still shows its letter.
        out.printLabelled(choiceLabel(letter), from < to ? choiceLines[from] : QString());
        for (int i = from + 1; i < to; ++i)
            out.printAt(kChoiceX, choiceLines[i]);
    }
    out.emptyLine();
}

QString paperStudentName(const ClassStudent &student)
{
    if (student.number.isEmpty())
        return {};
    return QStringLiteral("%1 (%2)").arg(student.name, student.number);
}

void drawPaper(Surface &surface, const Paper &paper)
{
    SetupPage(surface);
    QString title = paper.testName;
    QString serial = serialText(paper.serial.seed, paper.serial.count);
    PrintHeader(surface, title, serial, paperStudentName(paper.student));

    for (const PaperQuestion &at : paper.questions) {
        const DrawnQuestion &drawn = at.drawn;
        const QuestionRecord &question = at.question;
        QString text = question.strQuestion;
        const qint32 flags = question.info.lngQuesFlags;
        const auto number = qint16(drawn.position);
        if ((flags & QUES_MULTI) != 0) {
            const QString answerSlots[5] = {QString(), question.strAnswer, question.strDistract1,
                                            question.strDistract2, question.strDistract3};
            const auto slot = [&drawn, &answerSlots](int letter) -> const QString & {
                const qint16 s = drawn.nChoiceOrder[size_t(letter)];
                return answerSlots[s >= 1 && s <= 4 ? s : 0];
            };
            PrintQuestion(surface, number, 2, text, slot(1), slot(2), slot(3), slot(4));
        } else if ((flags & QUES_TRUEFALSE) != 0) {
            PrintQuestion(surface, number, 64, text, {}, {}, {}, {});
        } else {
            PrintQuestion(surface, number, 4, text, {}, {}, {}, {});
        }
    }
}

Status checkPaperCount(const AppState &state, qint16 count)
{
    if (count < 1 || count > state.recHeader.nQuesCount)
        return Status::error(kInvalidPrintNumMessage);
    return Status::ok();
}

Status printPaper(AppState &state, Surface &surface, qint16 seed, qint16 count)
{
    if (Status checked = checkPaperCount(state, count); !checked)
        return checked;
    Paper paper;
    if (Status drawn = makePaper(state, Serial{seed, count}, paper); !drawn)
        return drawn;
    drawPaper(surface, paper);
    return Status::ok();
}

Status printPapers(Surface &surface, const QList<Paper> &papers, const Progress &progress)
{
    const auto total = int(papers.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            surface.newPage();
        drawPaper(surface, papers[i]);
        if (stopAsked(progress, i + 1, total)) {
            surface.abortDoc();
            return Status::cancelled(kPrintingCancelled);
        }
    }
    return surface.endDoc();
}

Status printPapers(AppState &state, Surface &surface, const QList<Serial> &papers, const Progress &progress)
{
    const auto total = int(papers.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            surface.newPage();
        if (Status printed = printPaper(state, surface, papers[i].seed, papers[i].count); !printed) {
            surface.abortDoc();
            return printed;
        }
        if (stopAsked(progress, i + 1, total)) {
            surface.abortDoc();
            return Status::cancelled(kPrintingCancelled);
        }
    }
    return surface.endDoc();
}

} // namespace velmora
