// The HTML colour parser on any text: a colour it accepts has every channel
// in [0, 1], is opaque unless it was written with alpha, reads the same in any
// letter case and back from its own "#RRGGBBAA"; text it refuses leaves the
// colour untouched and is named by exactly one warning.
#include <cmath>
#include <cstdio>
#include <string>

#include "FuzzInput.h"
#include "platform/ui/HtmlColor.h"
#include "targets/LogCapture.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

constexpr Color kUntouched{-1.0f, -2.0f, -3.0f, -4.0f};

bool InUnitRange(float v) {
    return v >= 0.0f && v <= 1.0f;
}

std::string SwapCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string HexOf(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

class HtmlColorFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        const std::string_view text = AsText(data);
        _log.lines.clear();
        Color parsed = kUntouched;
        const bool ok = ParseHtmlColor(text, parsed);
        if (!ok) {
            Expect(parsed == kUntouched, "a refused text leaves the colour untouched");
            Expect(_log.lines.size() == 1 &&
                       _log.lines[0].find(std::string(text)) != std::string::npos,
                   "a refused text is named by one warning");
        } else {
            Expect(_log.lines.empty(), "an accepted colour logs nothing");
            Expect(InUnitRange(parsed.r) && InUnitRange(parsed.g) && InUnitRange(parsed.b) &&
                       InUnitRange(parsed.a),
                   "every channel lies in [0, 1]");
            const bool withAlpha = text.size() == 9 && text[0] == '#';
            Expect(withAlpha || parsed.a == 1.0f, "a colour without alpha digits is opaque");

            Color back = kUntouched;
            Expect(ParseHtmlColor(HexOf(parsed), back) && back == parsed,
                   "the colour reads back from its own #RRGGBBAA");
        }

        Color swapped = kUntouched;
        const bool swappedOk = ParseHtmlColor(SwapCase(text), swapped);
        Expect(swappedOk == ok && (!ok || swapped == parsed), "letter case changes nothing");
    }

  private:
    LogCapture _log;
};

}  // namespace

std::unique_ptr<FuzzSession> MakeHtmlColorFuzz() {
    return std::make_unique<HtmlColorFuzz>();
}

}  // namespace bv::fuzz
