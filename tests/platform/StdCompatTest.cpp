#include "platform/StdCompat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

template <typename T>
std::string Shortest(T value) {
    char buf[64];
    const auto r = bv::ShortestToChars(buf, buf + sizeof buf, value);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

template <typename T>
struct Written {
    T value;
    const char* text;
};

// What libstdc++'s std::to_chars writes (the desktop build's level and JSON
// output), for the cases where the choices show: fixed against scientific and
// the tie between them, the exponent's two digits, integers past the float's
// exact range, the ends of the range, subnormals, negative zero.
TEST(StdCompat, WritesFloatsAsTheStandardLibraryDoes) {
    const std::vector<Written<float>> cases = {
        {0x0p+0, "0"},
        {-0x0p+0, "-0"},
        {0x1p+0, "1"},
        {0x1.99999ap-4, "0.1"},
        {0x1.ad7f2ap-24, "1e-07"},
        {0x1.b1ae4ep+69, "1e+21"},
        {0x1.d6f346p+26, "123456792"},
        {0x1.fffffep+127, "3.4028235e+38"},
        {0x1p-149, "1e-45"},
        {0x1p-126, "1.1754944e-38"},
        {0x1p+23, "8388608"},
        {0x1p+24, "16777216"},
        {0x1.1619aap+5, "34.76253"},
        {0x1.d70a3cp+2, "7.3599997"},
        {0x1.a36e2ep-14, "1e-04"},
        {0x1.4f8b58p-17, "1e-05"},
        {0x1.86ap+16, "1e+05"},
        {0x1.2d687p+20, "1234567"},
        {0x1.1c3794p+54, "2e+16"},
        {0x1.a36e2cp-14, "9.999999e-05"},
        {0x1p+25, "33554432"},
        {-0x1.4p+1, "-2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shortest(c.value), c.text);
    }
}

TEST(StdCompat, WritesDoublesAsTheStandardLibraryDoes) {
    const std::vector<Written<double>> cases = {
        {0x0p+0, "0"},
        {0x1p+0, "1"},
        {0x1.999999999999ap-4, "0.1"},
        {0x1.ad7f29abcaf48p-24, "1e-07"},
        {0x1.b1ae4d6e2ef5p+69, "1e+21"},
        {0x1.0f0cf064dd592p+73, "1e+22"},
        {0x1.b69b4ba630f35p+56, "123456789012345680"},
        {0x1.fffffffffffffp+1023, "1.7976931348623157e+308"},
        {0x0.0000000000001p-1022, "5e-324"},
        {0x1p-1022, "2.2250738585072014e-308"},
        {0x1p+53, "9007199254740992"},
        {0x0.0000000000001p-1022, "5e-324"},
        {0x1.3333333333333p-2, "0.3"},
        {0x1.5555555555555p-1, "0.6666666666666666"},
        {0x1.c6bf52634p+49, "1e+15"},
        {0x1.1c37937e08p+53, "1e+16"},
        {0x1.6345785d8ap+56, "1e+17"},
        {0x1.edd2f1a9fbe77p+6, "123.456"},
        {0x1.0624dd2f1a9fcp-10, "0.001"},
        {0x1.a36e2eb1c432dp-14, "1e-04"},
        {-0x1.249ad2594c37dp+332, "-1e+100"},
        {0x1.1666666666666p+2, "4.35"},
        {0x1.2cccccccccccdp+3, "9.4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shortest(c.value), c.text);
    }
}

TEST(StdCompat, NotFiniteAndTooSmallABuffer) {
    EXPECT_EQ(Shortest(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(Shortest(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(Shortest(std::numeric_limits<double>::quiet_NaN()), "nan");
    char buf[4];
    const auto r = bv::ShortestToChars(buf, buf + sizeof buf, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard library has it, the two agree on any bit pattern: random
// ones over the whole range, and every power of two, where the spacing of
// the values halves on one side and the shortest text is easiest to miss.
template <typename T, typename Bits>
void AgreesWithTheStandardLibrary(int randomCount) {
    std::mt19937_64 rng(7);
    std::vector<T> values;
    for (int i = 0; i < randomCount; ++i) {
        values.push_back(std::bit_cast<T>(static_cast<Bits>(rng())));
    }
    for (int e = std::numeric_limits<T>::min_exponent - 1;
         e <= std::numeric_limits<T>::max_exponent - 1; ++e) {
        values.push_back(std::ldexp(T(1), e));
    }
    int mismatches = 0;
    for (const T v : values) {
        if (!std::isfinite(v)) {
            continue;
        }
        char expected[64];
        const auto r = std::to_chars(expected, expected + sizeof expected, v);
        const std::string want(expected, r.ptr);
        const std::string got = Shortest(v);
        if (got != want && ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << v << ": " << got << " instead of " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(StdCompat, AgreesWithTheStandardLibraryOnFloats) {
    AgreesWithTheStandardLibrary<float, std::uint32_t>(100000);
}

TEST(StdCompat, AgreesWithTheStandardLibraryOnDoubles) {
    AgreesWithTheStandardLibrary<double, std::uint64_t>(40000);
}
#endif

}  // namespace
