#pragma once
#include <utility>

#include "platform/Function.h"
#include "platform/Math.h"
#include "platform/render/PixelRect.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace bv {

class ControllerRumble;
class GameWindow;
class Input;

// Turns SDL's events into the game's input for the next frame:
//   - a left click or a finger touching down is a tap, at the point on the
//     game's screen (clicks on the letterbox bars are dropped). SDL is told
//     not to make mouse events from touches or touches from mouse events,
//     and any that still arrive marked as synthesized are skipped, so one
//     press is one tap;
//   - Escape and the Android back key (AC_BACK) are the back key; Space and 0
//     (either row) the developer keys; held keys do not repeat;
//   - F11 toggles fullscreen;
//   - while the game wants text (a field is focused, Input::textInputWanted)
//     SDL's text input is on: its text events are typed text (UTF-8, from
//     the keyboard or an input method), Backspace (repeating while held)
//     deletes, Tab and Enter go to the next field, and Ctrl+V, Shift+Insert
//     or the Paste key paste the clipboard's text. Otherwise text input is
//     off, which on a phone hides the on-screen keyboard.
// Focus loss and quitting are reported to the caller, which decides what they
// mean for the game.
class WindowEvents {
  public:
    struct Result {
        bool quit = false;
        bool focusLost = false;
    };

    // Sets SDL's touch/mouse hints; make it before the window's first events.
    WindowEvents(GameWindow& window, Input& input, ControllerRumble* rumble = nullptr);

    // Drains every pending event. `viewport` and `screenSize` place taps.
    Result Pump(const PixelRect& viewport, Vec2 screenSize);

    // Sees every event first; an event it returns true for is not the game's
    // (a click or a key taken by the developer console). Quit and focus loss
    // are always reported.
    void SetFilter(Function<bool(const SDL_Event&)> filter) { _filter = std::move(filter); }

  private:
    void Handle(const SDL_Event& e, const PixelRect& viewport, Vec2 screenSize, Result& result);
    void TapAt(Vec2 windowPoint, const PixelRect& viewport, Vec2 screenSize);
    void SyncTextInput(const PixelRect& viewport, Vec2 screenSize);
    // An editing key while text input is on; true when it was one.
    bool EditKey(const SDL_KeyboardEvent& key);

    GameWindow& _window;
    Input& _input;
    ControllerRumble* _rumble;
    Function<bool(const SDL_Event&)> _filter;
    bool _textInput = false;
};

}  // namespace bv
