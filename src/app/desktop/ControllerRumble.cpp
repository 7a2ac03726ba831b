/*
 * Keeps the list of game controllers that SDL has opened and runs their rumble motors. Device
 * events passed to Handle add and remove entries, and Vibrate walks whatever the list holds at
 * that moment.
 */
#include "app/desktop/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>

namespace bv {

ControllerRumble::ControllerRumble() {
    _started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    _controllers.reserve(4);
}

ControllerRumble::~ControllerRumble() {
    for (SDL_GameController* c : _controllers) {
        SDL_GameControllerClose(c);
    }
    if (_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void ControllerRumble::Handle(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            if (std::find(_controllers.begin(), _controllers.end(), c) == _controllers.end()) {
                _controllers.push_back(c);
            }
        }
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // A removal carries the controller's instance id, where an arrival carries a device index,
        // hence the different lookup.
        SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
        const auto it = std::find(_controllers.begin(), _controllers.end(), c);
        if (it != _controllers.end()) {
            SDL_GameControllerClose(c);
            _controllers.erase(it);
        }
    }
}

void ControllerRumble::Vibrate(int milliseconds) {
    // Clamped before the cast: -1 would otherwise become a rumble of about 4.29 billion
    // milliseconds.
    const auto ms = static_cast<Uint32>(std::max(0, milliseconds));
    for (SDL_GameController* c : _controllers) {
        SDL_GameControllerRumble(c, 0xFFFF, 0xFFFF, ms);  // no motor: SDL says so and we carry on
    }
}

}  // namespace bv
