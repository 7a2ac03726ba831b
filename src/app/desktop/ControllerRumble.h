#pragma once
#include <cstdint>
#include <vector>

#include "platform/device/IVibrator.h"

union SDL_Event;
struct _SDL_GameController;

namespace bv {

// Vibration on the desktop: the rumble motors of the game controllers plugged
// in (SDL opens each as it arrives). With none, a vibration does nothing.
class ControllerRumble final : public IVibrator {
  public:
    ControllerRumble();  // starts SDL's controller support
    ~ControllerRumble() override;
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    // Controller arrivals and removals; other events are ignored.
    void Handle(const SDL_Event& event);
    // The device buzz: both motors at full strength for a moment.
    void Vibrate() override { Vibrate(kBuzzMilliseconds); }
    // Both motors at full strength for `milliseconds` on every controller.
    void Vibrate(int milliseconds);
    static constexpr int kBuzzMilliseconds = 250;

  private:
    bool _started = false;
    std::vector<_SDL_GameController*> _controllers;
};

}  // namespace bv
