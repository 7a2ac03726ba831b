#pragma once
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace bv {

// How wide and tall text is set. The default is a fixed advance of 0.6 em per
// character and lines of 1.2 em, close to DejaVu Sans on average; the desktop
// backend installs the real font's metrics with SetCurrent.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    virtual float Advance(char32_t codePoint, float fontSize) const;
    virtual float LineHeight(float fontSize) const;
    // Width of the widest line and height of all lines ('\n' breaks lines).
    Vec2 Measure(std::string_view utf8, float fontSize) const;
    // The text with line breaks put in so that no line is wider than
    // `width`: between words where it can, inside a word too long for a line
    // of its own. Breaks already in the text are kept.
    std::string Wrap(std::string_view utf8, float fontSize, float width) const;
    // The same into `out` (replacing its contents), which keeps its capacity:
    // a label laid out again into the same buffer allocates nothing.
    void Wrap(std::string_view utf8, float fontSize, float width, std::string& out) const;
    // The width of the widest word (a run between spaces and breaks): what a
    // best-fit size must leave room for so that wrapping breaks no word.
    float WidestWord(std::string_view utf8, float fontSize) const;

    static const TextMetrics& Current();
    // Null restores the fixed metric. The object must outlive its use.
    static void SetCurrent(const TextMetrics* metrics);
};

}  // namespace bv
