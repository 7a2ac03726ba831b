#pragma once
#include <string_view>

#include "platform/Math.h"

namespace bv {

// Parses an HTML colour: "#RGB", "#RRGGBB", "#RRGGBBAA" (hex digits in either
// case; a missing alpha is opaque) or one of the common names, case-insensitive:
// red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
// silver, grey/gray, black, orange, brown, maroon, green, olive, navy, teal,
// aqua, magenta. Anything else (spaces, a missing '#', other lengths, "#RGBA")
// returns false, logs a warning that names the text, and leaves `out` untouched.
bool ParseHtmlColor(std::string_view text, Color& out);

}  // namespace bv
