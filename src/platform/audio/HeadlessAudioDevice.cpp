/*
 * Drives the mixer from engine frames and keeps its output in a ring buffer. OnFrameEnd turns
 * elapsed clock time into frames owed, Render mixes them chunk by chunk into the ring, and Channel
 * reads ranges back. Positions are running frame counts, reduced modulo _captureFrames when the
 * ring is indexed.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"
#include "platform/loop/Engine.h"

namespace bv {
namespace {
constexpr std::int64_t kChunkFrames = 512;
}

HeadlessAudioDevice::HeadlessAudioDevice(Mixer& mixer, Engine& engine, float captureSeconds)
    : _mixer(mixer),
      _engine(engine),
      _sampleRate(mixer.sampleRate()),
      _captureFrames(std::max<std::int64_t>(
          kChunkFrames, static_cast<std::int64_t>(std::ceil(std::max(0.0f, captureSeconds) *
                                                            static_cast<float>(_sampleRate))))) {
    _chunk.resize(kChunkFrames * Mixer::kChannels);
    _capture.resize(static_cast<std::size_t>(_captureFrames) * Mixer::kChannels);
    _mixer.AttachDevice();
    _engine.AddSystem(this);
}

HeadlessAudioDevice::~HeadlessAudioDevice() {
    // Leaving the engine comes first, so no engine frame asks for a mix after the mixer is
    // detached.
    _engine.RemoveSystem(this);
    _mixer.DetachDevice();
}

void HeadlessAudioDevice::Render(std::int64_t frames) {
    while (frames > 0) {
        // _chunk holds kChunkFrames frames, so 1200 are mixed as 512, 512 and 176.
        const int n = static_cast<int>(std::min(frames, kChunkFrames));
        _mixer.Mix(_chunk.data(), n);
        for (int i = 0; i < n; ++i) {
            const std::size_t at = static_cast<std::size_t>((_rendered + i) % _captureFrames) * 2;
            _capture[at] = _chunk[static_cast<std::size_t>(i) * 2];
            _capture[at + 1] = _chunk[static_cast<std::size_t>(i) * 2 + 1];
        }
        _rendered += n;
        frames -= n;
    }
}

void HeadlessAudioDevice::OnFrameEnd() {
    // Render up to the frame's end in whole samples; the fraction carries
    // over, so 60 frames of a second make exactly one second of sound.
    _elapsedNanos += _engine.clock().unscaledDelta;
    // Multiplying the full nanosecond count by 48000 would overflow 64 bits after about 53 hours;
    // splitting off whole seconds avoids that.
    const std::int64_t seconds = _elapsedNanos / kNanosPerSecond;
    const std::int64_t rest = _elapsedNanos % kNanosPerSecond;
    const std::int64_t due = seconds * _sampleRate + rest * _sampleRate / kNanosPerSecond;
    // Frames of 16 ms at 44100 Hz bring due to 705, 1411 and 2116, so they render 705, 706 and
    // 705.
    const std::int64_t frames = due - _frameDue;
    _frameDue = due;
    Render(frames);
}

std::vector<float> HeadlessAudioDevice::Channel(int channel, std::int64_t from,
                                                std::int64_t to) const {
    // Until the ring has filled once, _rendered - _captureFrames is negative, and the 0 takes
    // over.
    from = std::max({from, _rendered - _captureFrames, std::int64_t{0}});
    to = std::min(to, _rendered);
    std::vector<float> out;
    if (to <= from) {
        return out;
    }
    out.reserve(static_cast<std::size_t>(to - from));
    for (std::int64_t f = from; f < to; ++f) {
        const std::size_t at = static_cast<std::size_t>(f % _captureFrames) * 2;
        out.push_back(channel < 0 ? 0.5f * (_capture[at] + _capture[at + 1])
                                  : _capture[at + (channel == 0 ? 0 : 1)]);
    }
    return out;
}

std::vector<float> HeadlessAudioDevice::Mono(std::int64_t from, std::int64_t to) const {
    return Channel(-1, from, to);
}

}  // namespace bv
