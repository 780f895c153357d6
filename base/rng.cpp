#include "base/rng.h"

#include <QTime>
#include <bit>
#include <cmath>

namespace velmora {

namespace {

constexpr quint32 kMask24 = 0xFFFFFFu;
constexpr quint64 kMultiplier = 0x43FD43FDu;
constexpr quint64 kIncrement = 0xC39EC3u;
constexpr float kTwoPow24 = 16777216.0f;

} // namespace

void Rng::advance()
{
    m_state = quint32((quint64(m_state) * kMultiplier + kIncrement) & kMask24);
}

float Rng::next()
{
    advance();
    // The state has 24 bits, so the quotient is exact in single precision.
    return float(m_state) / kTwoPow24;
}

void Rng::reset()
{
    // The bit pattern of the single-precision value -1.
    const quint32 b = std::bit_cast<quint32>(-1.0f);
    m_state = (b + (b >> 24)) & kMask24;
    advance();
}

void Rng::reseed(double n)
{
    const auto h = quint32(std::bit_cast<quint64>(n) >> 32);
    const quint32 mixed = (h & 0xFFFFu) ^ (h >> 16);
    m_state = ((m_state & 0xFF0000FFu) | (mixed << 8)) & kMask24;
}

void Rng::reseedFromClock()
{
    // Seconds since midnight as a single-precision value, like a timer reading.
    const float seconds = float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
    reseed(double(seconds));
}

int Rng::draw(int c)
{
    // next() is k / 2^24, so the product is exact in double and stays below c.
    return int(std::floor(double(next()) * double(c) + 1.0));
}

} // namespace velmora
