#include "sheets/gradereport.h"

#include "base/jsontext.h"
#include "database/questionkind.h"
#include "editor/questionbank.h"
#include "sheets/gradingoutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace velmora {

namespace {

QString figure(double value)
{
    return QString::number(value, 'f', 2);
}

QJsonValue roundedJson(double value)
{
    return roundedFigure(value);
}

QJsonValue roundedOrNull(const std::optional<double> &value)
{
    return value ? roundedJson(*value) : QJsonValue(QJsonValue::Null);
}

QuestionKind kindFromName(const QString &name)
{
    for (const QuestionKind kind : {QuestionKind::MultipleChoice, QuestionKind::TrueFalse, QuestionKind::WriteIn}) {
        if (kindName(kind) == name)
            return kind;
    }
    return QuestionKind::MultipleChoice;
}

SheetAnswer answerFromJson(const QJsonObject &object)
{
    SheetAnswer answer;
    answer.position = object.value(QLatin1String("position")).toInt();
    answer.number = qint16(object.value(QLatin1String("number")).toInt());
    answer.marked = object.value(QLatin1String("marked")).toString();
    answer.correct = object.value(QLatin1String("correct")).toString();
    const QString status = object.value(QLatin1String("status")).toString();
    for (const MarkStatus s : {MarkStatus::Ok, MarkStatus::Blank, MarkStatus::Multiple, MarkStatus::Doubtful}) {
        if (statusName(s) == status)
            answer.status = s;
    }
    answer.kind = kindFromName(object.value(QLatin1String("kind")).toString());
    const bool marked = answer.status == MarkStatus::Ok && !answer.marked.isEmpty();
    if (object.contains(QLatin1String("right")))
        answer.right = object.value(QLatin1String("right")).toBool();
    else
        answer.right = marked && (answer.marked == answer.correct || answer.marked == QLatin1String("right"));
    if (object.contains(QLatin1String("choice")))
        answer.choice = object.value(QLatin1String("choice")).toInt();
    else
        answer.choice = answer.right ? 1 : (marked ? 2 : 0);
    return answer;
}

GradedSheet sheetFromJson(const QJsonObject &object)
{
    GradedSheet sheet;
    sheet.source = object.value(QLatin1String("source")).toString();
    sheet.sourcePage = object.value(QLatin1String("page")).toInt(1);
    sheet.serial = object.value(QLatin1String("serial")).toString();
    sheet.student = object.value(QLatin1String("student")).toString();
    sheet.score = object.value(QLatin1String("score")).toInt();
    sheet.outOf = object.value(QLatin1String("out_of")).toInt();
    for (const QJsonValue &answer : object.value(QLatin1String("answers")).toArray())
        sheet.answers << answerFromJson(answer.toObject());
    for (const QJsonValue &reason : object.value(QLatin1String("review")).toArray())
        sheet.review << reason.toString();
    return sheet;
}

QString sheetName(const GradedSheet &sheet)
{
    return sheet.student.isEmpty() ? QStringLiteral("Sheet %1").arg(sheet.serial)
                                   : QStringLiteral("Sheet %1 of student %2").arg(sheet.serial, sheet.student);
}

QJsonArray intArray(const QList<int> &values)
{
    QJsonArray array;
    for (const int value : values)
        array.append(value);
    return array;
}

// "5/1/0/0, 2 blank": the right answer, the wrong ones, no answer.
QString choicesText(const QList<int> &choices)
{
    QStringList given;
    for (qsizetype i = 1; i < choices.size(); ++i)
        given << QString::number(choices[i]);
    return QStringLiteral("%1, %2 blank").arg(given.join(QLatin1Char('/'))).arg(choices.value(0));
}

} // namespace

GradeReport makeGradeReport(const QString &testName, const QList<GradedSheet> &sheets)
{
    GradeReport report;
    report.testName = testName;
    report.sheets = sheets;
    report.stats = computeGradeStats(sheets);
    return report;
}

Status mergeResults(const QList<ResultsFile> &files, GradeReport &report)
{
    GradeReport merged;
    QHash<QPair<QString, QString>, qsizetype> seen; // serial, student -> index of the file
    for (qsizetype index = 0; index < files.size(); ++index) {
        const ResultsFile &file = files[index];
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.json, &error);
        const QJsonObject object = document.object();
        if (error.error != QJsonParseError::NoError || !object.value(QLatin1String("test")).isString() ||
            !object.value(QLatin1String("sheets")).isArray()) {
            return Status::error(QStringLiteral("%1 is not the JSON results of velmora-cli scan.").arg(file.name));
        }
        const QString test = object.value(QLatin1String("test")).toString();
        if (index == 0)
            merged.testName = test;
        else if (test != merged.testName)
            return Status::error(QStringLiteral("%1 holds the results of the test \"%2\", not of \"%3\".")
                                     .arg(file.name, test, merged.testName));
        for (const QJsonValue &value : object.value(QLatin1String("sheets")).toArray()) {
            const GradedSheet sheet = sheetFromJson(value.toObject());
            const QPair<QString, QString> key{sheet.serial, sheet.student};
            // Two sheets alike in one file were both graded (and listed for
            // review); the same sheet in a later file is the one read again.
            if (const auto earlier = seen.constFind(key); earlier == seen.constEnd()) {
                seen.insert(key, index);
            } else if (*earlier != index) {
                merged.duplicates << QStringLiteral("%1 in %2 was read in %3 too; counted once.")
                                         .arg(sheetName(sheet), file.name, files[*earlier].name);
                continue;
            }
            merged.sheets << sheet;
        }
    }
    merged.stats = computeGradeStats(merged.sheets);
    report = merged;
    return Status::ok();
}

QStringList reportSummaryLines(const GradeReport &report)
{
    const GradeStats &stats = report.stats;
    const QString unit = stats.percent ? QStringLiteral(" %") : QStringLiteral(" of %1").arg(stats.outOf);
    QStringList lines{QStringLiteral("Sheets: %1").arg(stats.sheets)};
    if (stats.sheets == 0)
        return lines;
    lines << QStringLiteral("Mean: %1%2").arg(figure(stats.mean), unit)
          << QStringLiteral("Median: %1%2").arg(figure(stats.median), unit)
          << QStringLiteral("Standard deviation: %1").arg(figure(stats.standardDeviation))
          << QStringLiteral("Lowest: %1%2").arg(figure(stats.lowest), unit)
          << QStringLiteral("Highest: %1%2").arg(figure(stats.highest), unit);
    if (stats.kr20) {
        lines << QStringLiteral("Reliability (KR-20): %1 over %2 questions")
                     .arg(figure(*stats.kr20))
                     .arg(stats.kr20Questions)
              << QStringLiteral("Standard error of measurement: %1").arg(figure(*stats.standardError));
    } else {
        lines << QStringLiteral("Reliability (KR-20): not available");
    }
    return lines;
}

QStringList reportFlagLines(const GradeReport &report)
{
    QStringList lines;
    for (const QuestionStats &question : report.stats.questions) {
        if (!question.flags.isEmpty())
            lines << QStringLiteral("Question %1: %2").arg(question.number).arg(question.flags.join(QStringLiteral("; ")));
    }
    return lines;
}

QString reportText(const GradeReport &report)
{
    QString text = report.testName + QStringLiteral("\n\n") + reportSummaryLines(report).join(QLatin1Char('\n')) +
                   QLatin1Char('\n');
    if (!report.duplicates.isEmpty())
        text += QStringLiteral("\nRead twice:\n  ") + report.duplicates.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    const QStringList flags = reportFlagLines(report);
    if (!flags.isEmpty())
        text += QStringLiteral("\nQuestions to look at:\n  ") + flags.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    if (!report.stats.questions.isEmpty()) {
        text += QStringLiteral("\nQuestion  Seen  Right  Difficulty  Discrimination  Point-biserial  "
                               "Upper group  Lower group\n");
        for (const QuestionStats &question : report.stats.questions) {
            text += QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                        .arg(question.number, 8)
                        .arg(question.seen, 4)
                        .arg(question.right, 5)
                        .arg(figure(question.difficulty), 10)
                        .arg(figure(question.discrimination), 14)
                        .arg(question.pointBiserial ? figure(*question.pointBiserial) : QStringLiteral("-"), 14)
                        .arg(choicesText(question.upperChoices), -11)
                        .arg(choicesText(question.lowerChoices));
        }
        text += QStringLiteral("\nGroups: right answer/wrong answers in the order the question stores them, then "
                               "no answer.\n");
    }
    return text;
}

QByteArray reportJson(const GradeReport &report)
{
    const GradeStats &stats = report.stats;
    QList<QByteArray> scores;
    for (const double score : stats.scores)
        scores << jsonValueText(roundedJson(score));
    QList<QByteArray> duplicates;
    for (const QString &duplicate : report.duplicates)
        duplicates << jsonValueText(duplicate);
    QList<QByteArray> questions;
    for (const QuestionStats &question : stats.questions) {
        QList<QByteArray> flags;
        for (const QString &flag : question.flags)
            flags << jsonValueText(flag);
        questions << JsonObjectText()
                         .add("number", question.number)
                         .add("kind", kindName(question.kind))
                         .add("seen", question.seen)
                         .add("right", question.right)
                         .add("difficulty", roundedJson(question.difficulty))
                         .add("discrimination", roundedJson(question.discrimination))
                         .add("point_biserial", roundedOrNull(question.pointBiserial))
                         .add("upper_seen", question.upperSeen)
                         .add("lower_seen", question.lowerSeen)
                         .add("upper_choices", intArray(question.upperChoices))
                         .add("lower_choices", intArray(question.lowerChoices))
                         .addRaw("flags", jsonArrayText(flags))
                         .text();
    }
    return JsonObjectText()
        .add("test", report.testName)
        .add("sheets", stats.sheets)
        .add("percent", stats.percent)
        .add("out_of", stats.outOf)
        .add("mean", roundedJson(stats.mean))
        .add("median", roundedJson(stats.median))
        .add("standard_deviation", roundedJson(stats.standardDeviation))
        .add("lowest", roundedJson(stats.lowest))
        .add("highest", roundedJson(stats.highest))
        .add("kr20", roundedOrNull(stats.kr20))
        .add("kr20_questions", stats.kr20Questions)
        .add("standard_error", roundedOrNull(stats.standardError))
        .addRaw("scores", jsonArrayText(scores))
        .addRaw("duplicates", jsonArrayText(duplicates))
        .addRaw("questions", jsonArrayText(questions))
        .text();
}

} // namespace velmora
