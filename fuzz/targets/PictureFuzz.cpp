// Any bytes as the screenshot the share sheet reads back from the data
// folder (a folder the user may write): the loader either gives a picture of
// the size asked for, its pixels all there, or says why not.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Picture.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxSide = 512;  // what the share sheet asks for

class PictureFuzz final : public FuzzSession {
  public:
    PictureFuzz() {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "brevanto-fuzz-picture-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        _folder = pattern;
        _path = (_folder / "screenshot.png").string();
    }
    ~PictureFuzz() override {
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    void Run(std::span<const std::uint8_t> data) override {
        {
            std::ofstream out(_path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()),
                      static_cast<std::streamsize>(data.size()));
        }
        Picture picture;
        std::string why;
        if (!LoadPicture(_path, kMaxSide, picture, why)) {
            Expect(why.find(_path) != std::string::npos, "a refusal names the file");
            return;
        }
        Expect(picture.width >= 1 && picture.height >= 1 && picture.width <= kMaxSide &&
                   picture.height <= kMaxSide,
               "a picture is at least one pixel and no larger than asked");
        Expect(picture.rgba.size() == static_cast<std::size_t>(picture.width) *
                                          static_cast<std::size_t>(picture.height) * 4,
               "every pixel is there");
        Expect(picture.serial != 0, "a picture has its serial");
    }

  private:
    fs::path _folder;
    std::string _path;
};

}  // namespace

std::unique_ptr<FuzzSession> MakePictureFuzz() {
    return std::make_unique<PictureFuzz>();
}

}  // namespace bv::fuzz
