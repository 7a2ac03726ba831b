#pragma once
#include <cstdint>
#include <span>

namespace bv {

// The UI font (DejaVu Sans), compiled into the program at build time from the
// system's font package, so that text looks the same everywhere and the game
// never opens a font file.
std::span<const std::uint8_t> EmbeddedFontData();

}  // namespace bv
