#include "base/rng.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using velmora::Rng;

TEST(Rng, Seed238DrawsOfAThousand)
{
    Rng rng;
    rng.reset();
    rng.reseed(238);
    std::vector<int> draws;
    draws.reserve(10);
    for (int i = 0; i < 10; ++i)
        draws.push_back(rng.draw(1000));
    EXPECT_EQ(draws, (std::vector<int>{781, 117, 277, 234, 242, 22, 953, 284, 110, 615}));
}

TEST(Rng, Seed1NextValues)
{
    Rng rng;
    rng.reset();
    rng.reseed(1);
    for (const double expected : {0.3335753, 0.0681639, 0.5938293})
        EXPECT_NEAR(rng.next(), expected, 0.5e-7);
}

TEST(Rng, ResetMakesTheSequenceIndependentOfHistory)
{
    Rng a;
    Rng b;
    for (int i = 0; i < 17; ++i)
        b.next();
    b.reseed(99);
    a.reset();
    b.reset();
    a.reseed(5);
    b.reseed(5);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.next(), b.next());
}

TEST(Rng, DrawAtTheLargestValueStaysInRange)
{
    // Find the state whose successor is 2^24 - 1, the largest value (1 - 2^-24):
    // Int(r * c + 1) must give c there, never c + 1.
    constexpr quint64 a = 0x43FD43FD;
    quint64 inverse = 1;
    for (int i = 0; i < 24; ++i)
        inverse = (inverse * (2 - a * inverse)) & 0xFFFFFF;
    const auto before = quint32(((0xFFFFFFull - 0xC39EC3ull) * inverse) & 0xFFFFFF);

    for (const int c : {4, 58, 1000, 10000}) {
        Rng rng;
        rng.setState(before);
        EXPECT_EQ(rng.draw(c), c) << c;
    }
    Rng rng;
    rng.setState(before);
    EXPECT_LT(rng.next(), 1.0f);
    EXPECT_EQ(rng.state(), 0xFFFFFFu);
}
