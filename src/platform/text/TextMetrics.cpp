/*
 * Measures and wraps UTF-8 text by adding up the advances of its code points. Measure, Wrap and
 * WidestWord call the virtual Advance, so a derived metric changes their results without
 * overriding them. Wrap fills lines greedily in a single pass over the text. Current returns one
 * process-wide metric that is not owned here and falls back to the fixed one.
 */
#include "platform/text/TextMetrics.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace bv {
namespace {
const TextMetrics gFixed;
const TextMetrics* gCurrent = &gFixed;
}  // namespace

float TextMetrics::Advance(char32_t, float fontSize) const {
    return 0.6f * fontSize;
}
float TextMetrics::LineHeight(float fontSize) const {
    return 1.2f * fontSize;
}

Vec2 TextMetrics::Measure(std::string_view s, float fontSize) const {
    // Empty text has no height at all, while a lone '\n' counts as two lines: 24 high at font size
    // 10 with the fixed metric.
    if (s.empty()) {
        return {0, 0};
    }
    float widest = 0, line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = utf8::DecodeNext(s, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += Advance(cp, fontSize);
    }
    widest = std::max(widest, line);
    return {widest, LineHeight(fontSize) * static_cast<float>(lines)};
}

std::string TextMetrics::Wrap(std::string_view s, float fontSize, float width) const {
    std::string out;
    out.reserve(s.size() + 8);
    Wrap(s, fontSize, width, out);
    return out;
}

// `s` must not point into `out`, which is cleared before `s` is read. Runs of spaces shrink to
// one, and spaces at the ends of a line are dropped.
void TextMetrics::Wrap(std::string_view s, float fontSize, float width, std::string& out) const {
    out.clear();
    float line = 0;  // width of the current output line
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\n') {
            out += '\n';
            line = 0;
            ++i;
            continue;
        }
        if (s[i] == ' ') {
            ++i;
            continue;  // spaces are put back between the words of a line
        }
        // The next word, up to a space or a break.
        std::size_t end = i;
        float wordWidth = 0;
        while (end < s.size() && s[end] != ' ' && s[end] != '\n') {
            wordWidth += Advance(utf8::DecodeNext(s, end), fontSize);
        }
        const float space = Advance(' ', fontSize);
        const bool startsLine = out.empty() || out.back() == '\n';
        // With the fixed metric at size 10, "ab" then "cde" needs 12 + 6 + 18 = 36: one line at
        // width 40, two at width 30.
        if (!startsLine && line + space + wordWidth <= width) {
            out += ' ';
            line += space;
        } else if (!startsLine) {
            out += '\n';
            line = 0;
        }
        // Code point by code point, breaking inside the word only when it
        // does not fit on a line of its own.
        for (std::size_t k = i; k < end;) {
            const std::size_t from = k;
            const float advance = Advance(utf8::DecodeNext(s, k), fontSize);
            // The `line > 0` test lets a character wider than `width` stand alone on its line
            // instead of adding an empty line before it.
            if (line > 0 && line + advance > width) {
                out += '\n';
                line = 0;
            }
            // A sequence cut short by the end of the text can move `k` past it; substr clamps the
            // length.
            out.append(s.substr(from, k - from));
            line += advance;
        }
        i = end;
    }
}

float TextMetrics::WidestWord(std::string_view s, float fontSize) const {
    float widest = 0, word = 0;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = utf8::DecodeNext(s, i);
        if (cp == U' ' || cp == U'\n') {
            word = 0;
            continue;
        }
        word += Advance(cp, fontSize);
        // Updated at each character, so the last word needs no separator after it to be counted.
        widest = std::max(widest, word);
    }
    return widest;
}

const TextMetrics& TextMetrics::Current() {
    return *gCurrent;
}
void TextMetrics::SetCurrent(const TextMetrics* metrics) {
    gCurrent = metrics ? metrics : &gFixed;
}

}  // namespace bv
