#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Function.h"
#include "platform/async/MainThreadQueue.h"
#include "platform/async/Promise.h"
#include "platform/async/Threads.h"
#include "platform/loop/EngineSystem.h"

namespace bv {

class Engine;

// A picture made at run time (a saved screenshot), drawn by a UI Image in
// place of an atlas sprite. Never changed once made: it is shared between the
// image that shows it and the renderer, which keys its texture on `serial`.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
    std::uint64_t serial = 0;        // unique to this picture in the process
};

using PicturePtr = std::shared_ptr<const Picture>;

// Reads a PNG file into a picture no larger than `maxSide` a side (shrunk
// with a box filter, keeping the aspect). False with the reason when the file
// cannot be read, is not a picture, or is absurdly large.
bool LoadPicture(const std::string& path, int maxSide, Picture& out, std::string& why);

// Loads pictures without holding up a frame: decoding a full-screen PNG takes
// tens of milliseconds, so it runs on a worker thread, and the promise settles
// on the main thread at the start of a frame (when attached to an engine).
// One load at a time: a new one supersedes the one not yet settled, whose
// promise is rejected.
class PictureLoader final : public EngineSystem {
  public:
    explicit PictureLoader(Engine* engine = nullptr);
    // Waits for a running decode; its promise is rejected.
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    Promise<PicturePtr> Load(std::string path, int maxSide);

    // Main thread: settles a finished load's promise; returns how many.
    // Without threads, the load asked for runs here first, in one piece.
    std::size_t Drain() {
#if !BV_HAS_THREADS
        if (_deferred) {
            Function<void()> job = std::move(_deferred);
            _deferred = nullptr;
            job();
        }
#endif
        return _results.Drain();
    }
    void OnFrameBegin() override {
        Drain();
    }

  private:
    void Settle(int id, PicturePtr picture, const std::string& error);

    Engine* _engine = nullptr;
    MainThreadQueue _results;
    std::thread _worker;
#if !BV_HAS_THREADS
    Function<void()> _deferred;
#endif
    Promise<PicturePtr> _waiting;
    int _id = 0;  // of the load whose promise is _waiting
};

}  // namespace bv
