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
    // Bring the generator into its fixed state (request with a negative argument).
    void reset();
    // Replace bits 8..23 of the state from the high 32 bits of n as a double.
    void reseed(double n);
    // Reseed from the time of day.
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
