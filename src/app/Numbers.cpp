/*
 * Accepts a text only if the conversion uses up every character of it.
 */
#include "app/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace bv {

bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes a minus but no plus, so "+5" is read from the 5.
    if (*begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // On "12x" the result is false although out already holds 12: callers must not use out after a
    // failure.
    return ec == std::errc() && ptr == end;
}

bool ParseUint64(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-') {
        return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

std::optional<double> ParseSeconds(std::string_view text, double max) {
    if (text.empty()) {
        return std::nullopt;
    }
    // strtod reads up to a NUL: a copy ends the text where the view does.
    const std::string copy(text);
    char* end = nullptr;
    const double seconds = std::strtod(copy.c_str(), &end);
    // strtod also reads "inf" and "nan"; the finite check is needed because infinity would pass
    // the default max.
    if (end != copy.c_str() + copy.size() || !std::isfinite(seconds) || seconds < 0 ||
        seconds > max) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace bv
