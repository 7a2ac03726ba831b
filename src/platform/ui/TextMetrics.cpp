/*
 * Measures text by summing character advances and counting lines, falling back to built-in
 * fixed-width metrics when no others are set.
 */
#include "platform/ui/TextMetrics.h"

#include <algorithm>

#include "platform/ui/Utf8.h"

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
    if (s.empty()) {
        return {0, 0};
    }
    float widest = 0, line = 0;
    // A newline opens a line even at the very end: with the fixed metrics, "ab\n" at size 10
    // measures 12 by 24.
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

const TextMetrics& TextMetrics::Current() {
    return *gCurrent;
}
// Only the pointer is kept, so the object must outlive its use as current; null restores the fixed
// metrics.
void TextMetrics::SetCurrent(const TextMetrics* metrics) {
    gCurrent = metrics ? metrics : &gFixed;
}

}  // namespace bv
