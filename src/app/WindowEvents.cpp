/*
 * Turns SDL's events into the game's taps and key presses. Pump empties the queue, offers each
 * event to the optional filter and hands the rest to Handle. Quit and lost focus are not acted on
 * here but gathered in the Result for the caller. Mouse and finger presses both end in TapAt,
 * which needs the viewport the game is shown in.
 */
#include "app/WindowEvents.h"

#include <SDL.h>

#include "app/ControllerRumble.h"
#include "app/GameWindow.h"
#include "app/Letterbox.h"
#include "platform/loop/Input.h"

namespace bv {

WindowEvents::WindowEvents(GameWindow& window, Input& input, ControllerRumble* rumble)
    : _window(window), _input(input), _rumble(rumble) {
    // SDL can make touches out of mouse clicks and clicks out of touches. With both off, one press
    // does not arrive as two taps; Handle also drops events that carry the made-up ids.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The Android back key arrives as a key, not as a quit.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

WindowEvents::Result WindowEvents::Pump(const PixelRect& viewport, Vec2 screenSize) {
    Result result;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool always = e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT;
        // The filter is asked before the always test, so it sees quit and window events too but
        // cannot swallow them.
        if (_filter && _filter(e) && !always) {
            continue;
        }
        Handle(e, viewport, screenSize, result);
    }
    return result;
}

void WindowEvents::TapAt(Vec2 windowPoint, const PixelRect& viewport, Vec2 screenSize) {
    int dw = 0, dh = 0;
    // The drawable can have more pixels than the window has units, so both sizes go into the
    // mapping. A point on a bar gives no tap.
    _window.DrawableSize(dw, dh);
    const auto p = Letterbox::WindowToScreen(windowPoint, _window.windowSize(),
                                             {static_cast<float>(dw), static_cast<float>(dh)},
                                             viewport, screenSize);
    if (p) {
        _input.Tap(*p);
    }
}

void WindowEvents::Handle(const SDL_Event& e, const PixelRect& viewport, Vec2 screenSize,
                          Result& result) {
    switch (e.type) {
        case SDL_QUIT:
            result.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == _window.windowId() &&
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                result.focusLost = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                e.button.windowID == _window.windowId()) {
                TapAt({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, viewport,
                      screenSize);
            }
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                const Vec2 w = _window.windowSize();
                // SDL gives finger positions as fractions of the window: 0.5 in a window 800 wide
                // is 400.
                TapAt({e.tfinger.x * w.x, e.tfinger.y * w.y}, viewport, screenSize);
            }
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats; without this, holding F11 would keep switching fullscreen.
            if (e.key.repeat) {
                break;
            }
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    _input.PressKey(Key::Back);
                    break;
                case SDLK_SPACE:
                    _input.PressKey(Key::Space);
                    break;
                case SDLK_0:
                case SDLK_KP_0:
                    _input.PressKey(Key::Zero);
                    break;
                case SDLK_F11:
                    _window.ToggleFullscreen();
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_rumble) {
                _rumble->Handle(e);
            }
            break;
        default:
            break;
    }
}

}  // namespace bv
