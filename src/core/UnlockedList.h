#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The stored list of unlocked vehicles ("unlocked_data"): every unlock appends
// "," and the vehicle's number, so the text always starts with a comma.
//
// Decoding splits at every comma, keeping empty items (the leading one
// included): "" gives [0], ",0" gives [0, 0] and ",0," gives [0, 0, 0]. An
// empty item reads as 0. An item that is not a whole decimal number in the
// int range ("12x", " 5", "99999999999") also reads as 0. Only the first
// kMaxUnlockedItems items are read (far more than the catalogue's vehicles,
// each unlocked once); the rest are dropped. Whatever was read as 0 or dropped
// is reported by one warning that counts both; the stored text is never
// rewritten here.
inline constexpr std::size_t kMaxUnlockedItems = 1024;

void DecodeUnlocked(std::string_view stored, std::vector<int>& out);

// Appends ",{vehicle}" in plain decimal digits (no locale, no grouping).
void AppendUnlocked(std::string& stored, int vehicle);

}  // namespace bv
