#include "platform/render/Picture.h"
#include "platform/loop/Engine.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <utility>

namespace bv {
namespace {

// Above the screenshot of any screen the game draws on. The file is in a
// folder the user may write, and a few kilobytes of PNG can claim 16384 x
// 16384 pixels: a gigabyte and seconds of decoding for the share sheet.
constexpr int kMaxSourceSide = 8192;

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// Averages each block of source pixels that lands on one target pixel.
void Shrink(const std::uint8_t* src, int srcW, int srcH, int dstW, int dstH,
            std::vector<std::uint8_t>& dst) {
    dst.assign(static_cast<std::size_t>(dstW) * static_cast<std::size_t>(dstH) * 4, 0);
    for (int y = 0; y < dstH; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * srcH / dstH);
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * srcH / dstH));
        for (int x = 0; x < dstW; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * srcW / dstW);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * srcW / dstW));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row = src + (static_cast<std::size_t>(sy) * srcW + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += row[c];
                    }
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = dst.data() + (static_cast<std::size_t>(y) * dstW + x) * 4;
            for (int c = 0; c < 4; ++c) {
                out[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
}

// The decoder reads a dozen formats; the file is a PNG the game wrote, in a
// folder the user may write, so nothing else is handed to it.
bool IsPng(const std::string& path) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[sizeof kSignature] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
           std::memcmp(head, kSignature, sizeof head) == 0;
}

}  // namespace

bool LoadPicture(const std::string& path, int maxSide, Picture& out, std::string& why) {
    if (!IsPng(path)) {
        why = "The picture " + path + " is not a PNG file";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels)) {
        why = "The picture " + path + " could not be read: " + stbi_failure_reason();
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxSourceSide || h > kMaxSourceSide) {
        why = "The picture " + path + " is " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels, more than can be shown";
        return false;
    }
    std::uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        why = "The picture " + path + " could not be decoded: " + stbi_failure_reason();
        return false;
    }
    const int side = std::max(1, maxSide);
    const int longest = std::max(w, h);
    out.width = longest <= side
                    ? w
                    : std::max(1, static_cast<int>(static_cast<long long>(w) * side / longest));
    out.height = longest <= side
                     ? h
                     : std::max(1, static_cast<int>(static_cast<long long>(h) * side / longest));
    if (out.width == w && out.height == h) {
        out.rgba.assign(pixels,
                        pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    } else {
        Shrink(pixels, w, h, out.width, out.height, out.rgba);
    }
    stbi_image_free(pixels);
    out.serial = NextSerial();
    return true;
}

PictureLoader::PictureLoader(Engine* engine) : _engine(engine) {
    if (_engine) {
        _engine->AddSystem(this);
    }
    Promise<PicturePtr> none;
    none.Reject("nothing was loaded");
    _waiting = none;
}

PictureLoader::~PictureLoader() {
    if (_engine) {
        _engine->RemoveSystem(this);
    }
    if (_worker.joinable()) {
        _worker.join();
    }
    _results.Close();
    _waiting.Reject("The picture was not loaded: the game is closing");
}

Promise<PicturePtr> PictureLoader::Load(std::string path, int maxSide) {
    // The last decode is short; waiting for it keeps to one worker at a time.
    if (_worker.joinable()) {
        _worker.join();
    }
    _waiting.Reject("The picture was not loaded: another one was asked for");
    Promise<PicturePtr> promise;
    _waiting = promise;
    const int id = ++_id;
    auto job = [poster = _results.poster(), path = std::move(path), maxSide, id, this] {
        auto picture = std::make_shared<Picture>();
        std::string why;
        PicturePtr loaded;
        if (LoadPicture(path, maxSide, *picture, why)) {
            loaded = std::move(picture);
        }
        poster.Post([this, id, loaded = std::move(loaded), why = std::move(why)]() mutable {
            Settle(id, std::move(loaded), why);
        });
    };
#if BV_HAS_THREADS
    _worker = std::thread(std::move(job));
#else
    // No threads: decoded on the main thread at the start of the next frame.
    _deferred = std::move(job);
#endif
    return promise;
}

void PictureLoader::Settle(int id, PicturePtr picture, const std::string& error) {
    if (id != _id) {
        return;  // superseded: its promise was already rejected
    }
    Promise<PicturePtr> promise = _waiting;
    if (picture) {
        promise.Resolve(std::move(picture));
    } else {
        promise.Reject(error);
    }
}

}  // namespace bv
