#include "bench/textgen.h"

#include <array>

namespace velmora::bench {

namespace {

// Words of the kind test questions are made of, 2 to 12 letters.
constexpr std::array kWords = {
    "the",         "of",       "which",    "following",  "describes", "process",   "energy",     "cell",     "reaction",
    "temperature", "pressure", "volume",   "when",       "is",        "are",       "a",          "an",       "in",
    "on",          "by",       "under",    "between",    "increase",  "decrease",  "constant",   "system",   "equation",
    "solution",    "value",    "result",   "experiment", "measured",  "student",   "teacher",    "history",  "treaty",
    "century",     "empire",   "river",    "mountain",   "climate",   "rainfall",  "population", "economy",  "market",
    "price",       "demand",   "supply",   "function",   "graph",     "slope",     "triangle",   "angle",    "circle",
    "radius",      "area",     "molecule", "atom",       "electron",  "charge",    "force",      "mass",     "velocity",
    "gravity",     "writer",   "novel",    "poem",       "chapter",   "character", "theme",      "narrator", "setting",
    "why",         "how",      "what",     "most",       "likely",    "best",      "explains",   "because",  "it",
    "its",         "their",    "this",     "that",       "these",     "after",     "before",
};

} // namespace

TextGenerator::TextGenerator(quint32 seed)
    : m_engine(seed)
{
}

int TextGenerator::between(int low, int high)
{
    const auto span = quint32(high - low + 1);
    return low + int(m_engine() % span);
}

bool TextGenerator::chance(int numerator, int denominator)
{
    return between(1, denominator) <= numerator;
}

QString TextGenerator::sentence(int length, QChar end)
{
    QString text;
    text.reserve(length + 16);
    while (text.size() < length) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1String(kWords[std::size_t(between(0, int(kWords.size()) - 1))]);
    }
    text.truncate(length);
    if (!text.isEmpty() && !end.isNull())
        text[text.size() - 1] = end;
    // A cut that leaves a blank at the end would be lost by text boxes.
    if (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.back() = QLatin1Char('.');
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace velmora::bench
