/*
 * Checks that an RGB buffer matches its stated size, then has stb_image_write encode it as a PNG.
 */
#include "platform/render/PngFile.h"

#include <stb_image_write.h>

namespace bv {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error) {
    if (width < 1 || height < 1 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        error = "the picture's pixels do not match its size";
        return false;
    }
    // The last argument is the row stride in bytes: rows are packed without padding.
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "could not write " + path;
        return false;
    }
    return true;
}

}  // namespace bv
