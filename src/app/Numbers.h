#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

// Whole-string number parsing for the command line and the script: no sign
// games, no trailing junk, no overflow.
bool ParseInt(const std::string& text, int& out);
bool ParseUint64(const std::string& text, std::uint64_t& out);

// A duration: a finite number of seconds from 0 to `max`.
std::optional<double> ParseSeconds(std::string_view text,
                                   double max = std::numeric_limits<double>::infinity());

}  // namespace bv
