#pragma once
#include <string>

namespace bv {

// Where the mixer's output goes: a sound card (through SDL) or a buffer in
// memory. The program holds one and closes it before the mixer goes.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // "headless", SDL's driver name ("alsa", "pulseaudio", "dummy", ...), or
    // "" when closed.
    virtual std::string driverName() const = 0;
    // True when the output reaches a listener (not a buffer or a silent driver).
    virtual bool audible() const = 0;
};

}  // namespace bv
