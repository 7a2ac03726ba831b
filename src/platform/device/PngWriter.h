#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/async/MainThreadQueue.h"
#include "platform/async/Promise.h"
#include "platform/async/Threads.h"
#include "platform/device/PngStream.h"
#include "platform/loop/EngineSystem.h"

namespace bv {

class Engine;

// Writes RGB pictures as PNG files without holding up a frame: encoding a
// full screen takes hundreds of milliseconds, so it runs on a worker thread,
// and the file is written through FileWriter (temporary file, then rename).
// The outcome comes back through a main-thread queue drained at the start of
// each frame (when attached to an engine), where the promise settles: resolved
// with the path once the file is in place, rejected with the reason when the
// encode or the write failed. In a build without threads the same queue is
// worked on the main thread: each Drain first encodes a slice of the picture
// in hand (a few milliseconds' worth of rows, PngStream), so a screenshot
// takes a number of frames and none of them stalls.
class PngWriter final : public EngineSystem {
  public:
    // With an engine the writer adds itself as a system and removes itself
    // when destroyed (so it must be destroyed before that engine).
    explicit PngWriter(Engine* engine = nullptr);
    // Waits for the picture being encoded, if any; pictures not yet started
    // are dropped and their promises rejected.
    ~PngWriter() override;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // `rgb` holds width * height * 3 bytes, rows from the top. Pictures are
    // written in the order they were asked for.
    Promise<std::string> WriteRgb(std::string path, int width, int height,
                                  std::vector<std::uint8_t> rgb);

    // Main thread: settles the promises of finished pictures; returns how many.
    // Without threads, first works on the picture in hand for a slice.
    std::size_t Drain() {
#if !BV_HAS_THREADS
        EncodeSlice();
#endif
        return _results.Drain();
    }
    void OnFrameBegin() override {
        Drain();
    }

    // Pictures asked for whose promises have not settled yet.
    std::size_t pendingCount() const {
        return _pending.size();
    }

    // The encoder itself (24-bit RGB, 8 bits a channel); false on failure.
    static bool EncodeRgb(int width, int height, const std::uint8_t* rgb,
                          std::vector<std::uint8_t>& png);

  private:
    struct Job {
        int id;
        std::string path;
        int width;
        int height;
        std::vector<std::uint8_t> rgb;
    };
    struct Waiting {
        int id;
        Promise<std::string> promise;
        std::string path;
    };
    void WorkerLoop();
    // Encodes and writes `job`, then posts its outcome.
    void Finish(Job& job, bool encoded, const std::vector<std::uint8_t>& png);
    void Settle(int id, bool ok, const std::string& error);
#if !BV_HAS_THREADS
    void EncodeSlice();
    PngStream _stream;
    bool _streaming = false;  // _stream holds the front job
#endif

    // Main thread only.
    std::vector<Waiting> _pending;
    int _nextId = 1;
    Engine* _engine = nullptr;

    // Shared with the worker, under _mutex.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;

    MainThreadQueue _results;
    std::thread _worker;  // started with the first picture
};

}  // namespace bv
