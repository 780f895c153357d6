#include "papers/paper.h"

#include "database/questionkind.h"
#include "database/store.h"

namespace velmora {

namespace {

// Takes each question as it is drawn onto paper, in order.
auto appendTo(Paper &paper)
{
    return [&paper](const DrawnQuestion &at, const QuestionRecord &q) {
        paper.questions.append(PaperQuestion{at, q});
        return Status::ok();
    };
}

} // namespace

QList<KeyEntry> Paper::keyEntries() const
{
    QList<KeyEntry> entries;
    entries.reserve(questions.size());
    for (const PaperQuestion &paperQuestion : questions) {
        const QuestionRecord &question = paperQuestion.question;
        const qint32 flags = question.info.lngQuesFlags;
        KeyEntry entry;
        entry.position = paperQuestion.drawn.position;
        entry.number = paperQuestion.drawn.number;
        entry.kind = questionKindOf(flags);
        entry.letter = keyLetter(flags, (flags & QUES_MULTI) != 0 ? paperQuestion.drawn.correctChoice() : 0);
        if (entry.kind == QuestionKind::WriteIn)
            entry.answer = question.strAnswer;
        if (entry.kind == QuestionKind::MultipleChoice)
            entry.choiceOrder = paperQuestion.drawn.nChoiceOrder;
        entry.reference = question.strReference;
        entries.append(entry);
    }
    return entries;
}

void nameByClassList(QList<Paper> &papers, const QList<ClassStudent> &students)
{
    for (qsizetype i = 0; i < papers.size() && i < students.size(); ++i)
        papers[i].student = students[i];
}

Status makePaper(AppState &state, Serial serial, Paper &paper)
{
    Paper drawn;
    drawn.serial = serial;
    drawn.testName = state.recHeader.strTestName;
    if (serial.count > 0)
        drawn.questions.reserve(serial.count);
    const Status status =
        SelectQuestions(state, serial.seed, serial.count, appendTo(drawn));
    if (!status)
        return status;
    paper = std::move(drawn);
    return Status::ok();
}

Status makePapers(AppState &state, const QList<Serial> &serials, QList<Paper> &papers)
{
    QList<Paper> made;
    made.reserve(serials.size());
    for (const Serial &serial : serials) {
        Paper paper;
        if (Status status = makePaper(state, serial, paper); !status)
            return status;
        made.append(std::move(paper));
    }
    papers = std::move(made);
    return Status::ok();
}

Status readPaperSource(AppState &state, PaperSource &source)
{
    PaperSource read;
    for (int slot = 0; slot < int(state.lngQuesPos.size()); ++slot) {
        if (state.lngQuesPos[size_t(slot)] <= 0)
            continue;
        if (Status status = readSlot(state, slot); !status)
            read.unreadable.insert(slot, status.message());
        else
            read.questions.insert(slot, state.recQuestion);
    }
    // A damaged slot may have had header and index read again.
    read.header = state.recHeader;
    read.positions = state.lngQuesPos;
    source = std::move(read);
    return Status::ok();
}

Status makePaper(const PaperSource &source, Serial serial, Paper &paper, Rng *rng)
{
    Rng own;
    Rng &generator = rng != nullptr ? *rng : own;
    Paper drawn;
    drawn.serial = serial;
    drawn.testName = source.header.strTestName;
    if (serial.count > 0)
        drawn.questions.reserve(serial.count);
    const auto read = [&source](int slot, const QuestionRecord *&question) {
        const auto found = source.questions.constFind(slot);
        if (found == source.questions.constEnd())
            return Status::error(source.unreadable.value(slot));
        question = &*found;
        return Status::ok();
    };
    const Status status = drawQuestions(generator, source.positions, read, serial.seed, serial.count, appendTo(drawn));
    if (!status)
        return status;
    paper = std::move(drawn);
    return Status::ok();
}

} // namespace velmora
