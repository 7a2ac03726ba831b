#include "platform/render/Picture.h"
#include "platform/loop/Engine.h"

#include <stb_image.h>
#include "platform/loop/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <utility>
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
namespace bv {
#include "platform/loop/Engine.h"
namespace {
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
// Above the screenshot of any screen the game draws on. The file is in a
#include "platform/loop/Engine.h"
// folder the user may write, and a few kilobytes of PNG can claim 16384 x
#include "platform/loop/Engine.h"
// 16384 pixels: a gigabyte and seconds of decoding for the share sheet.
#include "platform/loop/Engine.h"
constexpr int kMaxSourceSide = 8192;
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
std::uint64_t NextSerial() {
#include "platform/loop/Engine.h"
    static std::atomic<std::uint64_t> serial{0};
#include "platform/loop/Engine.h"
    return ++serial;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
// Averages each block of source pixels that lands on one target pixel.
#include "platform/loop/Engine.h"
void Shrink(const std::uint8_t* src, int srcW, int srcH, int dstW, int dstH,
#include "platform/loop/Engine.h"
            std::vector<std::uint8_t>& dst) {
#include "platform/loop/Engine.h"
    dst.assign(static_cast<std::size_t>(dstW) * static_cast<std::size_t>(dstH) * 4, 0);
#include "platform/loop/Engine.h"
    for (int y = 0; y < dstH; ++y) {
#include "platform/loop/Engine.h"
        const int y0 = static_cast<int>(static_cast<long long>(y) * srcH / dstH);
#include "platform/loop/Engine.h"
        const int y1 =
#include "platform/loop/Engine.h"
            std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * srcH / dstH));
#include "platform/loop/Engine.h"
        for (int x = 0; x < dstW; ++x) {
#include "platform/loop/Engine.h"
            const int x0 = static_cast<int>(static_cast<long long>(x) * srcW / dstW);
#include "platform/loop/Engine.h"
            const int x1 =
#include "platform/loop/Engine.h"
                std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * srcW / dstW));
#include "platform/loop/Engine.h"
            unsigned sum[4] = {0, 0, 0, 0};
#include "platform/loop/Engine.h"
            for (int sy = y0; sy < y1; ++sy) {
#include "platform/loop/Engine.h"
                const std::uint8_t* row = src + (static_cast<std::size_t>(sy) * srcW + x0) * 4;
#include "platform/loop/Engine.h"
                for (int sx = x0; sx < x1; ++sx, row += 4) {
#include "platform/loop/Engine.h"
                    for (int c = 0; c < 4; ++c) {
#include "platform/loop/Engine.h"
                        sum[c] += row[c];
#include "platform/loop/Engine.h"
                    }
#include "platform/loop/Engine.h"
                }
#include "platform/loop/Engine.h"
            }
#include "platform/loop/Engine.h"
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
#include "platform/loop/Engine.h"
            std::uint8_t* out = dst.data() + (static_cast<std::size_t>(y) * dstW + x) * 4;
#include "platform/loop/Engine.h"
            for (int c = 0; c < 4; ++c) {
#include "platform/loop/Engine.h"
                out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
#include "platform/loop/Engine.h"
            }
#include "platform/loop/Engine.h"
        }
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
// The decoder reads a dozen formats; the file is a PNG the game wrote, in a
#include "platform/loop/Engine.h"
// folder the user may write, so nothing else is handed to it.
#include "platform/loop/Engine.h"
bool IsPng(const std::string& path) {
#include "platform/loop/Engine.h"
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
#include "platform/loop/Engine.h"
    unsigned char head[sizeof kSignature] = {};
#include "platform/loop/Engine.h"
    std::ifstream in(path, std::ios::binary);
#include "platform/loop/Engine.h"
    in.read(reinterpret_cast<char*>(head), sizeof head);
#include "platform/loop/Engine.h"
    return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
#include "platform/loop/Engine.h"
           std::memcmp(head, kSignature, sizeof head) == 0;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
}  // namespace
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
bool LoadPicture(const std::string& path, int maxSide, Picture& out, std::string& why) {
#include "platform/loop/Engine.h"
    if (!IsPng(path)) {
#include "platform/loop/Engine.h"
        why = "The picture " + path + " is not a PNG file";
#include "platform/loop/Engine.h"
        return false;
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    int w = 0, h = 0, channels = 0;
#include "platform/loop/Engine.h"
    if (!stbi_info(path.c_str(), &w, &h, &channels)) {
#include "platform/loop/Engine.h"
        why = "The picture " + path + " could not be read: " + stbi_failure_reason();
#include "platform/loop/Engine.h"
        return false;
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    if (w <= 0 || h <= 0 || w > kMaxSourceSide || h > kMaxSourceSide) {
#include "platform/loop/Engine.h"
        why = "The picture " + path + " is " + std::to_string(w) + " x " + std::to_string(h) +
#include "platform/loop/Engine.h"
              " pixels, more than can be shown";
#include "platform/loop/Engine.h"
        return false;
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    std::uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
#include "platform/loop/Engine.h"
    if (!pixels) {
#include "platform/loop/Engine.h"
        why = "The picture " + path + " could not be decoded: " + stbi_failure_reason();
#include "platform/loop/Engine.h"
        return false;
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    const int side = std::max(1, maxSide);
#include "platform/loop/Engine.h"
    const int longest = std::max(w, h);
#include "platform/loop/Engine.h"
    out.width = longest <= side
#include "platform/loop/Engine.h"
                    ? w
#include "platform/loop/Engine.h"
                    : std::max(1, static_cast<int>(static_cast<long long>(w) * side / longest));
#include "platform/loop/Engine.h"
    out.height = longest <= side
#include "platform/loop/Engine.h"
                     ? h
#include "platform/loop/Engine.h"
                     : std::max(1, static_cast<int>(static_cast<long long>(h) * side / longest));
#include "platform/loop/Engine.h"
    if (out.width == w && out.height == h) {
#include "platform/loop/Engine.h"
        out.rgba.assign(pixels,
#include "platform/loop/Engine.h"
                        pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
#include "platform/loop/Engine.h"
    } else {
#include "platform/loop/Engine.h"
        Shrink(pixels, w, h, out.width, out.height, out.rgba);
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    stbi_image_free(pixels);
#include "platform/loop/Engine.h"
    out.serial = NextSerial();
#include "platform/loop/Engine.h"
    return true;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
PictureLoader::PictureLoader(Engine* engine) : _engine(engine) {
#include "platform/loop/Engine.h"
    if (_engine) {
#include "platform/loop/Engine.h"
        _engine->AddSystem(this);
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    Promise<PicturePtr> none;
#include "platform/loop/Engine.h"
    none.Reject("nothing was loaded");
#include "platform/loop/Engine.h"
    _waiting = none;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
PictureLoader::~PictureLoader() {
#include "platform/loop/Engine.h"
    if (_engine) {
#include "platform/loop/Engine.h"
        _engine->RemoveSystem(this);
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    if (_worker.joinable()) {
#include "platform/loop/Engine.h"
        _worker.join();
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    _results.Close();
#include "platform/loop/Engine.h"
    _waiting.Reject("The picture was not loaded: the game is closing");
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
Promise<PicturePtr> PictureLoader::Load(std::string path, int maxSide) {
#include "platform/loop/Engine.h"
    // The last decode is short; waiting for it keeps to one worker at a time.
#include "platform/loop/Engine.h"
    if (_worker.joinable()) {
#include "platform/loop/Engine.h"
        _worker.join();
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    _waiting.Reject("The picture was not loaded: another one was asked for");
#include "platform/loop/Engine.h"
    Promise<PicturePtr> promise;
#include "platform/loop/Engine.h"
    _waiting = promise;
#include "platform/loop/Engine.h"
    const int id = ++_id;
#include "platform/loop/Engine.h"
    auto job = [poster = _results.poster(), path = std::move(path), maxSide, id, this] {
#include "platform/loop/Engine.h"
        auto picture = std::make_shared<Picture>();
#include "platform/loop/Engine.h"
        std::string why;
#include "platform/loop/Engine.h"
        PicturePtr loaded;
#include "platform/loop/Engine.h"
        if (LoadPicture(path, maxSide, *picture, why)) {
#include "platform/loop/Engine.h"
            loaded = std::move(picture);
#include "platform/loop/Engine.h"
        }
#include "platform/loop/Engine.h"
        poster.Post([this, id, loaded = std::move(loaded), why = std::move(why)]() mutable {
#include "platform/loop/Engine.h"
            Settle(id, std::move(loaded), why);
#include "platform/loop/Engine.h"
        });
    };
#if BV_HAS_THREADS
    _worker = std::thread(std::move(job));
#else
    // No threads: decoded on the main thread at the start of the next frame.
    _deferred = std::move(job);
#endif
    return promise;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
void PictureLoader::Settle(int id, PicturePtr picture, const std::string& error) {
#include "platform/loop/Engine.h"
    if (id != _id) {
#include "platform/loop/Engine.h"
        return;  // superseded: its promise was already rejected
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    Promise<PicturePtr> promise = _waiting;
#include "platform/loop/Engine.h"
    if (picture) {
#include "platform/loop/Engine.h"
        promise.Resolve(std::move(picture));
#include "platform/loop/Engine.h"
    } else {
#include "platform/loop/Engine.h"
        promise.Reject(error);
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
}  // namespace bv
