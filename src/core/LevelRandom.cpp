#include "core/LevelRandom.h"

#include <algorithm>
#include <limits>

namespace bv {
namespace {

// Signed 32-bit subtraction and addition with two's-complement wrap. The
// conversion back from unsigned is modular since C++20.
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// 1 / 2147483647 as the nearest double.
constexpr double kFractionScale = 1.0 / LevelRandom::Modulus;

}  // namespace

LevelRandom::LevelRandom(std::int32_t seed) {
    const std::int32_t sub =
        seed == std::numeric_limits<std::int32_t>::min() ? Modulus : (seed < 0 ? -seed : seed);
    std::int32_t mj = SeedConstant - sub;  // stays in range: both terms are in [0, 2^31)
    _table[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        const int ii = (21 * i) % 55;
        _table[static_cast<std::size_t>(ii)] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) {
            mk = WrapAdd(mk, Modulus);
        }
        mj = _table[static_cast<std::size_t>(ii)];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 1; i < 56; ++i) {
            std::int32_t& v = _table[static_cast<std::size_t>(i)];
            v = WrapSub(v, _table[static_cast<std::size_t>(1 + (i + 30) % 55)]);
            if (v < 0) {
                v = WrapAdd(v, Modulus);
            }
        }
    }
    _inext = 0;
    _inextp = 21;
}

std::int32_t LevelRandom::NextRaw() {
    if (++_inext >= 56) {
        _inext = 1;
    }
    if (++_inextp >= 56) {
        _inextp = 1;
    }
    std::int32_t r = WrapSub(_table[static_cast<std::size_t>(_inext)],
                             _table[static_cast<std::size_t>(_inextp)]);
    if (r == Modulus) {
        r = Modulus - 1;
    } else if (r < 0) {
        r = WrapAdd(r, Modulus);
    }
    _table[static_cast<std::size_t>(_inext)] = r;
    return r;
}

double LevelRandom::NextFraction() {
    return NextRaw() * kFractionScale;
}

std::int32_t LevelRandom::NextInt(std::int32_t bound) {
    const double f = NextFraction();
    if (bound <= 0) {
        return 0;
    }
    // f < 1, so the product truncates to at most bound - 1; f is only below
    // 0 for a raw -1, which truncates to 0.
    return static_cast<std::int32_t>(f * bound);
}

std::int32_t LevelRandom::NextInRange(std::int32_t min, std::int32_t max) {
    const double f = NextFraction();
    if (max <= min) {
        return min;
    }
    // The span may exceed the int range (e.g. INT_MIN..INT_MAX).
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    // min + [0, span) always fits. The clamp only matters for a raw -1 over
    // a span wide enough to turn it into a whole step below min.
    const auto offset = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(f * static_cast<double>(span)), 0, span - 1);
    return static_cast<std::int32_t>(min + offset);
}

}  // namespace bv
