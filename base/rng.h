#pragma once

#include <QtGlobal>

namespace velmora {

// The program's random generator: a 24-bit linear congruential generator.
//   state' = (state * 0x43FD43FD + 0xC39EC3) mod 2^24, value = state / 2^24
// Papers are identified by the seed they were drawn with, so this sequence is
// part of the paper format and must never change.
class Rng
{
public:
    static constexpr quint32 kInitialState = 0x50000;

    // Next value in [0, 1) as a single-precision number.
    float next();
    // Bring the generator into its fixed state: b = the bits of the float -1
    // (0xBF800000), state = (b + (b >> 24)) mod 2^24, then advance once.
    void reset();
    // With h the high 32 bits of n as a double, bits 8..23 of the state become
    // (h & 0xFFFF) ^ (h >> 16).
    void reseed(double n);
    // Reseed with the seconds since midnight (single precision).
    void reseedFromClock();

    // Int(r * c + 1) for the next value r, computed exactly in double.
    int draw(int c);

    quint32 state() const { return m_state; }
    void setState(quint32 state) { m_state = state & 0xFFFFFFu; }

private:
    void advance();

    quint32 m_state = kInitialState;
};

} // namespace velmora
