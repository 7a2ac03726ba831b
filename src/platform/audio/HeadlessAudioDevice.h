#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/loop/EngineSystem.h"

namespace bv {

class Engine;

class Mixer;

// The mixer's output in memory, for tests, the scripted player and machines
// that must not touch a sound card. It mixes on the game thread: each engine
// frame (OnFrameEnd, after every game change of the frame) renders the
// frame's unscaled time, so sound follows game frames exactly and a test can
// ask what was heard. The last `captureSeconds` of output are kept.
class HeadlessAudioDevice : public AudioDevice, public EngineSystem {
  public:
    // Joins `engine`'s frame, which must outlive this device.
    HeadlessAudioDevice(Mixer& mixer, Engine& engine, float captureSeconds = 4.0f);
    ~HeadlessAudioDevice() override;
    HeadlessAudioDevice(const HeadlessAudioDevice&) = delete;
    HeadlessAudioDevice& operator=(const HeadlessAudioDevice&) = delete;

    std::string driverName() const override { return "headless"; }
    bool audible() const override { return false; }

    // Mixes `frames` more frames now (also used without an engine frame).
    void Render(std::int64_t frames);
    void OnFrameEnd() override;

    int sampleRate() const { return _sampleRate; }
    // Frames rendered since the device was made: a mark for the calls below.
    std::int64_t framesRendered() const { return _rendered; }
    // Frames [from, to) as mono ((left + right) / 2), or one channel
    // (0 left, 1 right). Frames the capture no longer holds are left out.
    std::vector<float> Mono(std::int64_t from, std::int64_t to) const;
    std::vector<float> Channel(int channel, std::int64_t from, std::int64_t to) const;
    // Convenience: what was heard since `from`.
    std::vector<float> MonoSince(std::int64_t from) const { return Mono(from, _rendered); }

  private:
    Mixer& _mixer;
    Engine& _engine;
    const int _sampleRate;
    std::vector<float> _chunk;    // one mix call's worth, stereo
    std::vector<float> _capture;  // ring of stereo frames
    std::int64_t _captureFrames;
    std::int64_t _rendered = 0;
    std::int64_t _elapsedNanos = 0;
    std::int64_t _frameDue = 0;  // frames owed to engine frames so far
};

}  // namespace bv
