#pragma once

#include <QString>
#include <random>

namespace velmora::bench {

// Deterministic, readable filler text for test fixtures: words of 2 to 12
// letters from a fixed vocabulary, so that lines wrap as real prose does.
// The same seed gives the same texts on every machine (std::mt19937 is fully
// specified; no standard distribution is used).
class TextGenerator
{
public:
    explicit TextGenerator(quint32 seed);

    // A number in low..high, both included.
    int between(int low, int high);
    // True with probability numerator / denominator.
    bool chance(int numerator, int denominator);

    // Words joined by single blanks, exactly length characters, with no
    // trailing blank; ends with end when that is given and length allows.
    QString sentence(int length, QChar end = QChar());

private:
    std::mt19937 m_engine;
};

} // namespace velmora::bench
