/*
 * Takes pictures in on the main thread, encodes them elsewhere or in slices, and settles their
 * promises back on the main thread. WriteRgb files each request twice under one id: the promise in
 * _pending and the pixels in _jobs. WorkerLoop, or EncodeSlice without threads, takes jobs from
 * the front, and Finish writes the file and posts the outcome. Draining _results then runs Settle,
 * which finds the promise by id, so promises are never touched by the worker.
 */
#include "platform/device/PngWriter.h"

#include <stb_image_write.h>

#include <chrono>
#include <utility>

#include "platform/device/FileWriter.h"
#include "platform/loop/Engine.h"

namespace bv {
namespace {

// Called by stb_image_write with encoded bytes; context is the output vector given to EncodeRgb.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The largest side accepted: far above any screen, and small enough that the
// byte count never overflows an int, which the encoder uses for sizes.
constexpr int kMaxSide = 16384;

}  // namespace

PngWriter::PngWriter(Engine* engine) : _engine(engine) {
    if (_engine) {
        _engine->AddSystem(this);
    }
}

PngWriter::~PngWriter() {
    if (_engine) {
        _engine->RemoveSystem(this);
    }
    {
        // Set under the lock so that the worker cannot check its condition, miss the notification
        // and then sleep on.
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_worker.joinable()) {
        // Joining comes before the drain: afterwards no further outcome can be posted, and
        // whatever is still in _pending was never started.
        _worker.join();
    }
    // Pictures that finished still settle properly; the rest never started.
    _results.Drain();
    // Moved out first, so the loop does not depend on _pending, whatever a rejection sets off.
    std::vector<Waiting> remaining = std::move(_pending);
    _pending.clear();
    for (auto& w : remaining) {
        w.promise.Reject("The picture " + w.path + " was not written: the game is closing");
    }
}

bool PngWriter::EncodeRgb(int width, int height, const std::uint8_t* rgb,
                          std::vector<std::uint8_t>& png) {
    png.clear();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgb) {
        return false;
    }
    return stbi_write_png_to_func(&AppendBytes, &png, width, height, 3, rgb, width * 3) != 0 &&
           !png.empty();
}

Promise<std::string> PngWriter::WriteRgb(std::string path, int width, int height,
                                         std::vector<std::uint8_t> rgb) {
    Promise<std::string> promise;
    // The buffer must match exactly, since the encoder reads width * height * 3 bytes unchecked: 2
    // x 2 pixels need 12.
    const bool sizeOk =
        width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
        rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    if (!sizeOk) {
        promise.Reject("The picture " + path + " was not written: " + std::to_string(width) +
                       " x " + std::to_string(height) + " pixels do not match " +
                       std::to_string(rgb.size()) + " bytes of RGB");
        return promise;
    }
    const int id = _nextId++;
    // The path is copied here because the job takes the original by move.
    _pending.push_back({id, promise, path});
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({id, std::move(path), width, height, std::move(rgb)});
    }
#if BV_HAS_THREADS
    // The job is already queued, so a new worker finds it even if the notification comes before
    // its wait.
    if (!_worker.joinable()) {
        _worker = std::thread([this] { WorkerLoop(); });
    }
    _wake.notify_one();
#endif
    return promise;
}

// Runs on the worker when there is one, so it leaves _pending alone and posts only the id and the
// outcome.
void PngWriter::Finish(Job& job, bool encoded, const std::vector<std::uint8_t>& png) {
    std::string error;
    bool ok = encoded;
    if (!ok) {
        error = "The picture " + job.path + " could not be encoded as PNG";
    } else {
        ok = FileWriter::WriteAtomically(job.path, png.data(), png.size(), &error);
    }
    job.rgb = {};  // a full screen of pixels is not kept waiting for the next job
    _results.Post([this, id = job.id, ok, error = std::move(error)] { Settle(id, ok, error); });
}

#if !BV_HAS_THREADS
void PngWriter::EncodeSlice() {
    // About a quarter of a 60 Hz frame, checked every few rows.
    constexpr auto kBudget = std::chrono::milliseconds(4);
    constexpr int kRowsPerCheck = 8;
    const auto start = std::chrono::steady_clock::now();
    // The clock is read between steps, so a slice can overrun by one step, including the file
    // write after the last rows.
    while (!_jobs.empty() && std::chrono::steady_clock::now() - start < kBudget) {
        Job& job = _jobs.front();
        if (!_streaming) {
            _streaming = true;
            if (!_stream.Begin(job.width, job.height, job.rgb.data())) {
                Finish(job, false, {});
                _streaming = false;
                _jobs.pop_front();
            }
            continue;
        }
        if (_stream.Step(kRowsPerCheck)) {
            // The job is popped only after Finish, which still uses it by reference.
            Finish(job, true, _stream.png());
            _streaming = false;
            _jobs.pop_front();
        }
    }
}
#endif

void PngWriter::WorkerLoop() {
    std::vector<std::uint8_t> png;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            // Stopping wins over waiting jobs. The job is moved out under the lock and encoded
            // without it, so WriteRgb does not wait for an encode.
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        const bool encoded = EncodeRgb(job.width, job.height, job.rgb.data(), png);
        Finish(job, encoded, png);
    }
}

void PngWriter::Settle(int id, bool ok, const std::string& error) {
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if (it->id == id) {
            // The entry leaves the list before its promise settles, so pendingCount no longer
            // includes it and the iterator is not used again.
            Waiting w = std::move(*it);
            _pending.erase(it);
            if (ok) {
                w.promise.Resolve(w.path);
            } else {
                w.promise.Reject(error);
            }
            return;
        }
    }
}

}  // namespace bv
