#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace bv {

class Mixer;

// The mixer on SDL's audio thread. SDL pulls buffers from its own thread and
// the mixer fills them (Mixer::Mix), so game frames and sound are decoupled.
//
// A machine without a sound card must still run the game: when the driver or
// its default device will not open, the device falls back to SDL's "dummy"
// driver, which calls the mixer at the same pace and throws the sound away.
// Sources, positions and clip ends then behave exactly as with sound.
class SdlAudioDevice : public AudioDevice {
  public:
    explicit SdlAudioDevice(Mixer& mixer);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // `driver` names an SDL audio driver; null lets SDL choose (it honours
    // SDL_AUDIODRIVER). `bufferFrames` is the size of one pull (512 at 48 kHz
    // is 10.7 ms: low latency, few wake-ups). Returns false only if even the
    // dummy driver fails; the game then carries on with no device.
    bool Open(const char* driver = nullptr, int bufferFrames = 512);
    void Close();

    bool IsOpen() const { return _device != 0; }
    std::string driverName() const override { return _driver; }
    bool audible() const override { return IsOpen() && _driver != "dummy"; }
    int bufferFrames() const { return _bufferFrames; }

  private:
    bool TryOpen(const char* driver, int bufferFrames);
    void ShutDriver();

    Mixer& _mixer;
    std::uint32_t _device = 0;
    bool _driverStarted = false;
    std::string _driver;
    int _bufferFrames = 0;
};

}  // namespace bv
