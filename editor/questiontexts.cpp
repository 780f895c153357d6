#include "editor/questiontexts.h"

#include "database/cp1252.h"
#include "database/qdbformat.h"

#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <vector>

namespace velmora {

namespace {

const char *const kTextNames[] = {"Correct Answer",         "first Incorrect Answer", "second Incorrect Answer",
                                  "third Incorrect Answer", "Question Reference",     "Question Text"};

std::vector<int> carriedTextIndexes(qint32 flags)
{
    switch (qdb::carriedTexts(flags)) {
    case qdb::CarriedTexts::WriteIn:
        return {kTextAnswer, kTextReference, kTextQuestion};
    case qdb::CarriedTexts::TrueFalse:
        return {kTextReference, kTextQuestion};
    case qdb::CarriedTexts::All:
        break;
    }
    return {kTextAnswer, kTextDistract1, kTextDistract2, kTextDistract3, kTextReference, kTextQuestion};
}

// The first character (a whole surrogate pair counts as one) that
// Windows-1252 cannot hold, described for a message; empty when none.
QString firstUnstorable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView piece = QStringView(text).mid(i, len);
        if (cp1252::firstUnencodable(piece)) {
            if (len == 1)
                return cp1252::describe(piece.at(0));
            const char32_t code = QChar::surrogateToUcs4(piece.at(0), piece.at(1));
            return QStringLiteral("\"%1\" (U+%2)").arg(piece.toString(), QString::number(code, 16).toUpper());
        }
        i += len;
    }
    return {};
}

} // namespace

TextProblem checkQuestionTexts(const QuestionTexts &texts, qint32 flags)
{
    qsizetype total = 0;
    for (const QString &text : texts)
        total += text.size();
    if (total > kMaxQuestionChars) {
        const auto longest = std::max_element(texts.begin(), texts.end(),
                                              [](const QString &a, const QString &b) { return a.size() < b.size(); });
        const QLocale english(QLocale::English);
        return {Status::error(QStringLiteral("This question is too long to be stored. Its texts hold %1 characters "
                                             "together; a question may hold at most %2.")
                                  .arg(english.toString(total), english.toString(kMaxQuestionChars))),
                int(longest - texts.begin())};
    }
    for (const int index : carriedTextIndexes(flags)) {
        const QString bad = firstUnstorable(texts.at(index));
        if (!bad.isEmpty()) {
            return {Status::error(QStringLiteral("The %1 box holds the character %2, which cannot be stored in a "
                                                 "test file. Please remove or replace it.")
                                      .arg(QLatin1String(kTextNames[index]), bad)),
                    index};
        }
    }
    return {};
}

} // namespace velmora
