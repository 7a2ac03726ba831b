/*
 * Checks the engine's float easing curves against a table of reference formulas written in double
 * precision. Each table entry pairs a name with a formula, and the parameterized test turns the
 * name into an enum value through ParseEase before evaluating it, so parsing, naming and curve
 * shape are tested together. The same table then drives a check that the names cover the whole
 * enum. A last test covers input that matches no curve.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <set>
#include <string>

#include "platform/tween/Easing.h"

namespace bv {
namespace {

// The defining formulas by curve name, in double precision and written
// independently of the engine's float code (several in an equivalent but
// different form). Keyed by name, so a name bound to the wrong curve fails.
constexpr double kPi = std::numbers::pi;
// Sets how far the Back curves overshoot: InBack dips to about -0.1 near t = 0.42 before it climbs
// to 1.
constexpr double kS = 1.70158;
// InOutBack squeezes each half into half the time and height, and uses this larger constant, about
// 2.595, in both halves.
constexpr double kS2 = kS * 1.525;

// Four parabolas that meet at height 1. Because n equals d * d, the first reaches n / (d * d) = 1
// at t = 1 / d. Each later one is centred on its own low point, and its added constant is that low
// point's height: at t = 2 / d the second gives 0.25 + 0.75 = 1. InBounce and InOutBounce are
// built from this function too.
double Bounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        const double u = t - 1.5 / d;
        return n * u * u + 0.75;
    }
    if (t < 2.5 / d) {
        const double u = t - 2.25 / d;
        return n * u * u + 0.9375;
    }
    const double u = t - 2.625 / d;
    return n * u * u + 0.984375;
}

struct Curve {
    const char* name;
    double (*f)(double t);
};
// Lets GoogleTest print a failing parameter as its curve name instead of as raw bytes.
void PrintTo(const Curve& c, std::ostream* os) {
    *os << c.name;
}

// The ease-in-out forms: first half from the in-curve, second half mirrored.
#define BV_HALVES(first, second) [](double t) { return t < 0.5 ? (first) : (second); }

// Linear plus ten families of In, Out and InOut. The size is fixed, so an entry too many does not
// compile, while one too few leaves a last element with null pointers that the tests would use.
const std::array<Curve, 31> kCurves = {{
    {"Linear", [](double t) { return t; }},
    {"InQuad", [](double t) { return t * t; }},
    {"OutQuad", [](double t) { return t * (2 - t); }},
    {"InOutQuad", BV_HALVES(2 * t * t, 1 - 2 * (1 - t) * (1 - t))},
    {"InCubic", [](double t) { return t * t * t; }},
    {"OutCubic", [](double t) { return 1 + std::pow(t - 1, 3); }},
    {"InOutCubic", BV_HALVES(4 * t * t * t, 1 - 4 * std::pow(1 - t, 3))},
    {"InQuart", [](double t) { return std::pow(t, 4); }},
    {"OutQuart", [](double t) { return 1 - std::pow(1 - t, 4); }},
    {"InOutQuart", BV_HALVES(8 * std::pow(t, 4), 1 - 8 * std::pow(1 - t, 4))},
    {"InQuint", [](double t) { return std::pow(t, 5); }},
    {"OutQuint", [](double t) { return 1 + std::pow(t - 1, 5); }},
    {"InOutQuint", BV_HALVES(16 * std::pow(t, 5), 1 - 16 * std::pow(1 - t, 5))},
    {"InSine", [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {"OutSine", [](double t) { return std::sin(t * kPi / 2); }},
    {"InOutSine", [](double t) { return (1 - std::cos(kPi * t)) / 2; }},
    {"InExpo", [](double t) { return std::pow(2, 10 * (t - 1)); }},
    {"OutExpo", [](double t) { return 1 - std::pow(2, -10 * t); }},
    {"InOutExpo", BV_HALVES(std::pow(2, 20 * t - 10) / 2, 1 - std::pow(2, 10 - 20 * t) / 2)},
    {"InCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {"OutCirc", [](double t) { return std::sqrt(t * (2 - t)); }},
    {"InOutCirc",
     BV_HALVES((1 - std::sqrt(1 - 4 * t * t)) / 2, (1 + std::sqrt(1 - 4 * (1 - t) * (1 - t))) / 2)},
    {"InBounce", [](double t) { return 1 - Bounce(1 - t); }},
    {"OutBounce", [](double t) { return Bounce(t); }},
    {"InOutBounce", BV_HALVES((1 - Bounce(1 - 2 * t)) / 2, (1 + Bounce(2 * t - 1)) / 2)},
    {"InBack", [](double t) { return t * t * ((kS + 1) * t - kS); }},
    {"OutBack", [](double t) { return (t - 1) * (t - 1) * ((kS + 1) * (t - 1) + kS) + 1; }},
    {"InOutBack", BV_HALVES(2 * t * t * ((kS2 + 1) * 2 * t - kS2),
                            ((2 * t - 2) * (2 * t - 2) * ((kS2 + 1) * (2 * t - 2) + kS2) + 2) / 2)},
    {"InElastic",
     [](double t) { return -std::pow(2, 10 * t - 10) * std::sin((10 * t - 10.75) * 2 * kPi / 3); }},
    {"OutElastic",
     [](double t) { return std::pow(2, -10 * t) * std::sin((10 * t - 0.75) * 2 * kPi / 3) + 1; }},
    {"InOutElastic",
     BV_HALVES(-std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * 2 * kPi / 4.5) / 2,
               std::pow(2, 10 - 20 * t) * std::sin((20 * t - 11.125) * 2 * kPi / 4.5) / 2 + 1)},
}};
#undef BV_HALVES

// Points on both halves and in each piece of the bounce curve.
constexpr std::array<double, 8> kPoints = {0.05, 0.1, 0.25, 0.45, 0.5, 0.55, 0.8, 0.95};

class EveryEase : public ::testing::TestWithParam<Curve> {};

TEST_P(EveryEase, FollowsItsDefiningFormulaAndMeetsBothEnds) {
    const Curve& c = GetParam();
    Ease e = Ease::Linear;
    ASSERT_TRUE(ParseEase(c.name, e));
    EXPECT_EQ(EaseName(e), c.name);
    for (double t : kPoints) {
        // The tolerance absorbs float rounding, both in the argument and in the result; the
        // reference gets the unrounded t.
        EXPECT_NEAR(Evaluate(e, static_cast<float>(t)), c.f(t), 2e-5) << "t = " << t;
    }
    // The ends are compared exactly and not through the formulas, since some formulas miss them:
    // InExpo's gives 2^-10, about 0.00098, at t = 0.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    // Outside [0, 1] a curve holds its end values.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EveryEase, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ease, EveryCurveHasOneDistinctNameThatRoundTrips) {
    std::set<Ease> named;
    for (const Curve& c : kCurves) {
        Ease e = Ease::Linear;
        ASSERT_TRUE(ParseEase(c.name, e)) << c.name;
        named.insert(e);
    }
    // Two names parsed to one value would shrink the set, and a curve absent from the table would
    // leave it short of the count.
    EXPECT_EQ(static_cast<int>(named.size()), kEaseCount);
    for (int i = 0; i < kEaseCount; ++i) {
        Ease parsed = Ease::Linear;
        EXPECT_TRUE(ParseEase(EaseName(static_cast<Ease>(i)), parsed));
        EXPECT_EQ(static_cast<int>(parsed), i);
    }
}

TEST(Ease, UnknownNamesAreRefusedAndLeaveTheValue) {
    // Starts from a value other than Linear, so a failed parse that reset the output to the first
    // curve would be noticed.
    Ease out = Ease::OutBack;
    EXPECT_FALSE(ParseEase("outquad", out));
    EXPECT_FALSE(ParseEase("", out));
    EXPECT_FALSE(ParseEase("EaseOutQuad", out));
    EXPECT_EQ(out, Ease::OutBack);
    // The count itself is the first value past the last curve, and it falls back to Linear's name.
    EXPECT_EQ(EaseName(static_cast<Ease>(kEaseCount)), "Linear");
}

}  // namespace
}  // namespace bv
