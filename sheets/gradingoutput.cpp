#include "sheets/gradingoutput.h"

#include "base/csvtext.h"
#include "base/jsontext.h"
#include "database/questionkind.h"
#include "editor/questionbank.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

QString numberText(double value)
{
    return QString::number(roundedFigure(value));
}

QByteArray answerJson(const SheetAnswer &answer)
{
    return JsonObjectText()
        .add("position", answer.position)
        .add("number", answer.number)
        .add("marked", answer.marked)
        .add("correct", answer.correct)
        .add("status", statusName(answer.status))
        .add("kind", kindName(answer.kind))
        .add("right", answer.right)
        .add("choice", answer.choice)
        .text();
}

QByteArray sheetJson(const GradedSheet &sheet, bool named)
{
    QList<QByteArray> answers;
    for (const SheetAnswer &answer : sheet.answers)
        answers << answerJson(answer);
    QList<QByteArray> review;
    for (const QString &reason : sheet.review)
        review << jsonValueText(reason);
    JsonObjectText object;
    object.add("source", sheet.source).add("page", sheet.sourcePage).add("serial", sheet.serial).add("student", sheet.student);
    if (named)
        object.add("name", sheet.name);
    return object.add("score", sheet.score)
        .add("out_of", sheet.outOf)
        .addRaw("answers", jsonArrayText(answers))
        .addRaw("review", jsonArrayText(review))
        .text();
}

QStringList choiceNames(QuestionKind kind)
{
    if (kind == QuestionKind::WriteIn)
        return {QStringLiteral("right"), QStringLiteral("wrong")};
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
}

QByteArray itemJson(const ItemStats &item)
{
    JsonObjectText choices;
    for (const QString &name : choiceNames(item.kind))
        choices.add(name.toLatin1().constData(), item.choices.value(name));
    return JsonObjectText()
        .add("number", item.number)
        .add("answered", item.answered)
        .add("right", item.right)
        .add("difficulty", roundedFigure(item.difficulty))
        .add("discrimination", roundedFigure(item.discrimination))
        .addRaw("choices", choices.text())
        .text();
}

QString studentText(const QString &student)
{
    return student.isEmpty() ? QStringLiteral("-") : student;
}

} // namespace

double roundedFigure(double value)
{
    return std::round(value * 10000) / 10000;
}

QByteArray resultsJson(const ScanResults &results)
{
    QList<QByteArray> sheets;
    for (const GradedSheet &sheet : results.sheets)
        sheets << sheetJson(sheet, results.absent.has_value());
    QList<QByteArray> unread;
    for (const UnreadPage &page : results.unread)
        unread << JsonObjectText()
                      .add("source", page.source)
                      .add("page", page.sourcePage)
                      .add("reason", page.reason)
                      .text();
    QList<QByteArray> items;
    for (const ItemStats &item : results.items)
        items << itemJson(item);
    JsonObjectText object;
    object.add("test", results.testName).addRaw("sheets", jsonArrayText(sheets)).addRaw("unread", jsonArrayText(unread));
    if (results.absent) {
        QList<QByteArray> absent;
        for (const ClassStudent &student : *results.absent)
            absent << JsonObjectText().add("student", student.number).add("name", student.name).text();
        object.addRaw("absent", jsonArrayText(absent));
    }
    return object.addRaw("items", jsonArrayText(items)).text();
}

QString resultsTable(const ScanResults &results)
{
    QString text = results.testName + QStringLiteral("\n\n");
    qsizetype sourceWidth = 6;
    for (const GradedSheet &sheet : results.sheets)
        sourceWidth = std::max(sourceWidth, sheet.source.size());
    text += QStringLiteral("%1  Page  Serial    Student     Score   Review\n")
                .arg(QStringLiteral("Source"), -int(sourceWidth));
    if (results.absent)
        text.insert(text.size() - 1, QStringLiteral("  Name"));
    for (const GradedSheet &sheet : results.sheets) {
        text += QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                    .arg(sheet.source, -int(sourceWidth))
                    .arg(sheet.sourcePage, 4)
                    .arg(sheet.serial, -8)
                    .arg(studentText(sheet.student), -10)
                    .arg(QStringLiteral("%1/%2").arg(sheet.score).arg(sheet.outOf), 6)
                    .arg(sheet.review.size());
        if (results.absent)
            text.insert(text.size() - 1, QStringLiteral("       ") + sheet.name);
    }
    bool anyReview = false;
    for (const GradedSheet &sheet : results.sheets) {
        for (const QString &reason : sheet.review) {
            if (!anyReview)
                text += QStringLiteral("\nFor review:\n");
            anyReview = true;
            text += QStringLiteral("  %1 page %2 (%3, student %4): %5\n")
                        .arg(sheet.source)
                        .arg(sheet.sourcePage)
                        .arg(sheet.serial, studentText(sheet.student), reason);
        }
    }
    if (results.absent && !results.absent->isEmpty()) {
        text += QStringLiteral("\nAbsent (on the class list, no sheet):\n");
        for (const ClassStudent &student : *results.absent)
            text += QStringLiteral("  %1 %2\n").arg(student.number, student.name);
    }
    if (!results.unread.isEmpty()) {
        text += QStringLiteral("\nNot read:\n");
        for (const UnreadPage &page : results.unread)
            text += QStringLiteral("  %1 page %2: %3\n").arg(page.source).arg(page.sourcePage).arg(page.reason);
    }
    if (!results.items.isEmpty()) {
        text += QStringLiteral("\nQuestion  Answered  Right  Difficulty  Discrimination  Choices\n");
        for (const ItemStats &item : results.items) {
            QStringList choices;
            QStringList names = choiceNames(item.kind);
            if (item.kind == QuestionKind::TrueFalse)
                names = names.mid(0, 2);
            for (const QString &name : names)
                choices << QStringLiteral("%1 %2").arg(name).arg(item.choices.value(name));
            text += QStringLiteral("%1  %2  %3  %4  %5  %6\n")
                        .arg(item.number, 8)
                        .arg(item.answered, 8)
                        .arg(item.right, 5)
                        .arg(roundedFigure(item.difficulty), 10, 'f', 2)
                        .arg(roundedFigure(item.discrimination), 14, 'f', 2)
                        .arg(choices.join(QStringLiteral(", ")));
        }
    }
    return text;
}

QByteArray sheetsCsv(const QList<GradedSheet> &sheets, const QList<UnreadPage> &unread,
                     const std::optional<QList<ClassStudent>> &absent)
{
    struct Row
    {
        qsizetype sourceIndex;
        int page;
        QStringList fields;
        QString name = {};
    };
    QStringList sources;
    const auto sourceIndex = [&sources](const QString &source) {
        if (!sources.contains(source))
            sources.append(source);
        return sources.indexOf(source);
    };
    QList<Row> rows;
    for (const GradedSheet &sheet : sheets) {
        rows.append(
            {sourceIndex(sheet.source),
             sheet.sourcePage,
             {sheet.source, QString::number(sheet.sourcePage), sheet.serial, sheet.student,
              QString::number(sheet.score), QString::number(sheet.outOf), sheet.review.join(QStringLiteral("; "))},
             sheet.name});
    }
    for (const UnreadPage &page : unread) {
        rows.append({sourceIndex(page.source),
                     page.sourcePage,
                     {page.source, QString::number(page.sourcePage), page.serial, page.student, QString(), QString(),
                      page.reason}});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.sourceIndex != b.sourceIndex ? a.sourceIndex < b.sourceIndex : a.page < b.page;
    });
    QStringList header{QStringLiteral("source"), QStringLiteral("page"),   QStringLiteral("serial"),
                       QStringLiteral("student"), QStringLiteral("score"), QStringLiteral("out_of"),
                       QStringLiteral("review")};
    // Graded with a class list: a name after each student number, and a row
    // for each student absent.
    if (absent) {
        header.insert(4, QStringLiteral("name"));
        for (Row &row : rows)
            row.fields.insert(4, row.name);
        for (const ClassStudent &student : *absent) {
            rows.append({sources.size(), 0, {QString(), QString(), QString(), student.number, student.name, QString(),
                                             QString(), QStringLiteral("Absent")}});
        }
    }
    QString text = csvRecord(header);
    for (const Row &row : rows)
        text += csvRecord(row.fields);
    return text.toUtf8();
}

QByteArray itemsCsv(const QList<ItemStats> &items)
{
    QString text = csvRecord({QStringLiteral("number"), QStringLiteral("seen"), QStringLiteral("answered"),
                              QStringLiteral("right"), QStringLiteral("difficulty"), QStringLiteral("discrimination"),
                              QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                              QStringLiteral("judged_right"), QStringLiteral("judged_wrong")});
    for (const ItemStats &item : items) {
        QStringList fields{QString::number(item.number), QString::number(item.seen),  QString::number(item.answered),
                           QString::number(item.right),  numberText(item.difficulty), numberText(item.discrimination)};
        const bool writeIn = item.kind == QuestionKind::WriteIn;
        for (const char *letter : {"A", "B", "C", "D"})
            fields << (writeIn ? QString() : QString::number(item.choices.value(QLatin1String(letter))));
        for (const char *judgement : {"right", "wrong"})
            fields << (writeIn ? QString::number(item.choices.value(QLatin1String(judgement))) : QString());
        text += csvRecord(fields);
    }
    return text.toUtf8();
}

} // namespace velmora
