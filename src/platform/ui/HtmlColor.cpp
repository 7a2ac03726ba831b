/*
 * Turns colour text into float channels: a leading '#' selects hex parsing, and other text is
 * looked up in a fixed name table. The output is written only once the whole text is accepted, so
 * each failure reaches the shared warning with the caller's colour unchanged.
 */
#include "platform/ui/HtmlColor.h"

#include <array>
#include <string>

#include "platform/device/Log.h"

namespace bv {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

struct NamedColor {
    std::string_view name;
    unsigned char r, g, b;
};
// Names must be lower case to be matched. The size must equal the number of entries: a spare one
// would have an empty name, which empty text would match as opaque black.
constexpr std::array<NamedColor, 23> kNames{{
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},  {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},          {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255}, {"silver", 192, 192, 192},    {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},  {"black", 0, 0, 0},           {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},        {"green", 0, 128, 0},
    {"olive", 128, 128, 0},   {"navy", 0, 0, 128},          {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255},
}};

// Folds only `a`, and only ASCII letters; `b` must already be lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

bool ParseHex(std::string_view digits, Color& out) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 6 && n != 8) {
        return false;
    }
    int v[8] = {};
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = HexDigit(digits[i]);
        if (v[i] < 0) {
            return false;
        }
    }
    auto channel = [&](std::size_t i) -> float {
        // A single digit is doubled, since 17 * d = 16 * d + d: 'f' gives 255 and '8' gives 136.
        // Otherwise channel i reads digits 2i and 2i + 1, so "80" gives 8 * 16 + 0 = 128.
        const int byte = n == 3 ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1];
        return static_cast<float>(byte) / 255.0f;
    };
    out = {channel(0), channel(1), channel(2), n == 8 ? channel(3) : 1.0f};
    return true;
}

}  // namespace

bool ParseHtmlColor(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        if (ParseHex(text.substr(1), out)) {
            return true;
        }
    } else {
        for (const NamedColor& c : kNames) {
            if (EqualsIgnoreCase(text, c.name)) {
                out = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
                return true;
            }
        }
    }
    Log::Warning("Not an HTML colour: \"" + std::string(text) + "\"");
    return false;
}

}  // namespace bv
