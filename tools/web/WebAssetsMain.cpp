// Writes the files of the web page that the game's own code draws or knows:
//   brevanto_web_assets OUTDIR START_PAGE
// writes OUTDIR/icon-192.png, OUTDIR/icon-512.png (the sizes an install
// prompt and a splash screen need) and OUTDIR/manifest.webmanifest.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device/PngWriter.h"
#include "tools/web/AppIcon.h"
#include "tools/web/WebManifest.h"

namespace {

// Opens, writes and closes in one go, replacing any earlier file. A failed open or write leaves
// the stream in a failed state, so the single test at the end covers every step.
bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes what is still buffered, so an error such as a full disk may show only now;
    // the test has to come after it.
    out.close();
    if (!out) {
        std::fprintf(stderr, "brevanto_web_assets: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name too, so 3 means two arguments. Wrong usage exits with 2, a
    // failed run with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTDIR START_PAGE\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    try {
        // Size and file name are paired by index: 192 goes to icon-192.png. Both arrays must keep
        // the same length and order.
        for (std::size_t i = 0; i < std::size(bv::WebManifest::kIconSizes); ++i) {
            const int size = bv::WebManifest::kIconSizes[i];
            const std::vector<std::uint8_t> rgb = bv::AppIcon::Draw(size);
            std::vector<std::uint8_t> png;
            if (!bv::PngWriter::EncodeRgb(size, size, rgb.data(), png)) {
                std::fprintf(stderr, "brevanto_web_assets: could not encode the %d px icon\n",
                             size);
                return 1;
            }
            // The stream creates no directories, so OUTDIR must already exist.
            if (!WriteFile(dir + "/" + bv::WebManifest::kIconFiles[i], png.data(), png.size())) {
                return 1;
            }
        }
        // Written last, so a failed icon leaves the manifest untouched, though icons already
        // written stay.
        const std::string manifest = bv::WebManifest::Json(argv[2]);
        if (!WriteFile(dir + "/manifest.webmanifest", manifest.data(), manifest.size())) {
            return 1;
        }
    } catch (const std::exception& e) {
        // AppIcon::Draw's exceptions end here, such as a size outside 16 to 1020.
        std::fprintf(stderr, "brevanto_web_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
