#include "platform/StdCompat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace bv {
namespace {

// A value's decimal digits (no leading or trailing zeros) and the power of
// ten of the first: 1234.5 is {"12345", 3}.
struct Decimal {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// The value rounded to `count` significant digits, as printf rounds (to the
// nearest, the exact binary value taken).
Decimal Rounded(double value, int count) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", count - 1, value);
    Decimal d;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits[d.count++] = *p;
        }
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

// Adds `step` (+1 or -1) to the last digit, carrying; the digit count stays.
bool Nudged(Decimal& d, int step) {
    int i = d.count - 1;
    if (step > 0) {
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i--] = '0';
        }
        if (i < 0) {
            // 99 + 1: 10 with one more power of ten, as many digits.
            d.digits[0] = '1';
            ++d.exponent;
            return true;
        }
        ++d.digits[i];
        return true;
    }
    while (i >= 0 && d.digits[i] == '0') {
        d.digits[i--] = '9';
    }
    if (i < 0) {
        return false;
    }
    --d.digits[i];
    if (d.digits[0] == '0') {
        // 10 - 1: 9 with one power of ten fewer.
        std::memmove(d.digits, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        d.digits[d.count - 1] = '9';
        --d.exponent;
    }
    return true;
}

template <typename T>
T Parse(const Decimal& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%c.%.*se%d", d.digits[0], d.count - 1, d.digits + 1,
                  d.exponent);
    if constexpr (sizeof(T) == sizeof(float)) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

void TrimZeros(Decimal& d) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
}

// The shortest digits that read back as `value` (positive, finite); of two
// as short, the nearer. The nearest decimal of n digits is printf's; when it
// misses, only its neighbour on the far side of the value can still hit
// (the value's rounding interval is wider on one side at a power of two).
template <typename T>
Decimal Shortest(T value) {
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int n = 1; n < most; ++n) {
        Decimal d = Rounded(static_cast<double>(value), n);
        if (Parse<T>(d) == value) {
            TrimZeros(d);
            return d;
        }
        const int away = Parse<T>(d) < value ? 1 : -1;
        Decimal other = d;
        if (Nudged(other, away) && other.count == n && Parse<T>(other) == value) {
            TrimZeros(other);
            return other;
        }
    }
    Decimal d = Rounded(static_cast<double>(value), most);
    TrimZeros(d);
    return d;
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <typename T>
std::to_chars_result Write(char* first, char* last, T value) {
    std::string text;
    if (std::signbit(value)) {
        text += '-';
    }
    if (std::isnan(value)) {
        return Put(first, last, text + "nan");
    }
    if (std::isinf(value)) {
        return Put(first, last, text + "inf");
    }
    if (value == 0) {
        return Put(first, last, text + "0");
    }
    const Decimal d = Shortest(std::fabs(value));
    const std::string digits(d.digits, static_cast<std::size_t>(d.count));

    std::string scientific = digits.substr(0, 1);
    if (d.count > 1) {
        scientific += '.';
        scientific += digits.substr(1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    scientific += exponent;

    std::string fixed;
    if (d.exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
    } else if (d.exponent + 1 >= d.count) {
        // An integer too large for its digits to be exact: the standard
        // library writes its exact value (as printf's %.0f would), which is
        // as long as the shortest digits padded with zeros.
        char exact[400];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = exact;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(d.exponent + 1));
    }
    return Put(first, last, text + (scientific.size() < fixed.size() ? scientific : fixed));
}

}  // namespace

std::to_chars_result ShortestToChars(char* first, char* last, double value) {
    return Write(first, last, value);
}

std::to_chars_result ShortestToChars(char* first, char* last, float value) {
    return Write(first, last, value);
}

}  // namespace bv
