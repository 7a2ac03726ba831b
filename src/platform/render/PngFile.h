#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace bv {

// Writes 24-bit RGB pixels (rows from the top, 3 bytes a pixel) as a PNG.
// Encoding a full frame takes a few hundred milliseconds: call it off the
// frame loop unless the program is about to end anyway. False with `error`
// set when the pixels do not match the size or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error);

}  // namespace bv
