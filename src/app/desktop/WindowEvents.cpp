/*
 * Turns SDL's event queue into the game's input. Pump first brings text input into line with the
 * focused field, then drains the queue, offering each event to the filter before Handle sorts it.
 * Presses, keys and typed text go to Input, while quitting and loss of focus come back in the
 * Result. Mouse and touch presses both pass through TapAt, which maps window points to the game's
 * screen.
 */
#include "app/desktop/WindowEvents.h"

#include <SDL.h>

#include "app/Letterbox.h"
#include "app/desktop/ControllerRumble.h"
#include "app/desktop/GameWindow.h"
#include "platform/loop/Input.h"

namespace bv {

WindowEvents::WindowEvents(GameWindow& window, Input& input, ControllerRumble* rumble)
    : _window(window), _input(input), _rumble(rumble) {
    // With these hints on, SDL would also report a touch as a mouse press and a mouse press as a
    // touch, and one press could tap twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The Android back key arrives as a key, not as a quit.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL starts with text input on; it is on only while a field is focused,
    // so that a phone shows its keyboard then and only then.
    SDL_StopTextInput();
}

void WindowEvents::SyncTextInput(const PixelRect& viewport, Vec2 screenSize) {
    const bool wanted = _input.textInputWanted();
    // SDL is called only when the wish changes, so the input area is the one the field had when
    // text input began.
    if (wanted == _textInput) {
        return;
    }
    _textInput = wanted;
    if (!wanted) {
        SDL_StopTextInput();
        return;
    }
    // The field's place in window coordinates, so an input method's window
    // or a keyboard can keep clear of it.
    int dw = 0, dh = 0;
    _window.DrawableSize(dw, dh);
    const Vec2 window = _window.windowSize();
    // These sizes are divisors below. If one is zero the area is skipped, but text input still
    // starts.
    if (dw > 0 && dh > 0 && screenSize.x > 0 && screenSize.y > 0) {
        // Goes from game screen to drawable pixels through the viewport, then to window points.
        // With a viewport at x 100 and 800 wide, a screen 400 wide, a drawable of 1000 and a
        // window of 500, x = 200 becomes 100 + 200 * 800 / 400 = 500 pixels, then 250 points.
        const auto toWindow = [&](Vec2 p) {
            const float dx = static_cast<float>(viewport.x) +
                             p.x * static_cast<float>(viewport.width) / screenSize.x;
            const float dy = static_cast<float>(viewport.y) +
                             p.y * static_cast<float>(viewport.height) / screenSize.y;
            return Vec2{dx * window.x / static_cast<float>(dw),
                        dy * window.y / static_cast<float>(dh)};
        };
        const Vec2 lo = toWindow(_input.textInputAreaMin());
        const Vec2 hi = toWindow(_input.textInputAreaMax());
        // SDL takes a corner and a size, so the far corner is turned into a width and a height.
        SDL_Rect area{static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x - lo.x),
                      static_cast<int>(hi.y - lo.y)};
        SDL_SetTextInputRect(&area);
    }
    SDL_StartTextInput();
}

WindowEvents::Result WindowEvents::Pump(const PixelRect& viewport, Vec2 screenSize) {
    Result result;
    // The focus as the last frame left it decides whether these events type.
    SyncTextInput(viewport, screenSize);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool always = e.type == SDL_QUIT || e.type == SDL_WINDOWEVENT;
        // The filter is called first, so it sees quit and window events too, but it cannot keep
        // those from Handle.
        if (_filter && _filter(e) && !always) {
            continue;
        }
        Handle(e, viewport, screenSize, result);
    }
    return result;
}

void WindowEvents::TapAt(Vec2 windowPoint, const PixelRect& viewport, Vec2 screenSize) {
    int dw = 0, dh = 0;
    _window.DrawableSize(dw, dh);
    const auto p = Letterbox::WindowToScreen(windowPoint, _window.windowSize(),
                                             {static_cast<float>(dw), static_cast<float>(dh)},
                                             viewport, screenSize);
    // A press that maps to no point on the game's screen is dropped.
    if (p) {
        _input.Tap(*p);
    }
}

// Returns true when the key was used for editing, so that Handle does not also treat it as a game
// key. Other keys, Escape among them, go on to the game even while a field is focused.
bool WindowEvents::EditKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (sym == SDLK_BACKSPACE) {
        _input.PressBackspace();  // held, it repeats
        return true;
    }
    if ((ctrl && sym == SDLK_v) || (shift && sym == SDLK_INSERT) || sym == SDLK_PASTE) {
        // A held key pastes once, yet its repeats are still consumed.
        if (!key.repeat) {
            char* text = SDL_GetClipboardText();  // "" when empty or on failure
            _input.Paste(text ? text : "");
            // SDL allocated this text for the caller, so it goes back through SDL_free, after
            // Paste has used it.
            SDL_free(text);
        }
        return true;
    }
    if (sym == SDLK_TAB || sym == SDLK_RETURN || sym == SDLK_RETURN2 || sym == SDLK_KP_ENTER) {
        if (!key.repeat) {
            _input.PressNextField();
        }
        return true;
    }
    return false;
}

void WindowEvents::Handle(const SDL_Event& e, const PixelRect& viewport, Vec2 screenSize,
                          Result& result) {
    switch (e.type) {
        case SDL_QUIT:
            // Only a flag: Pump goes on draining the queue, so events behind the quit are still
            // handled.
            result.quit = true;
            break;
        case SDL_WINDOWEVENT:
            // SDL has one queue for all the windows of a process, so events meant for another
            // window are passed over.
            if (e.window.windowID == _window.windowId() &&
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                result.focusLost = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The touch id check turns away mouse events that SDL makes out of touches, whatever
            // the hint says.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                e.button.windowID == _window.windowId()) {
                TapAt({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, viewport,
                      screenSize);
            }
            break;
        case SDL_FINGERDOWN:
            // The reverse check: a finger event that SDL made from the mouse is left to the mouse
            // case.
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                const Vec2 w = _window.windowSize();
                TapAt({e.tfinger.x * w.x, e.tfinger.y * w.y}, viewport, screenSize);
            }
            break;
        case SDL_TEXTINPUT:
            // Text that was queued before the field lost focus is dropped here.
            if (_textInput && e.text.windowID == _window.windowId()) {
                _input.TypeText(e.text.text);
            }
            break;
        case SDL_KEYDOWN:
            // Editing comes before the repeat check below because a held backspace has to keep
            // deleting.
            if (_textInput && e.key.windowID == _window.windowId() && EditKey(e.key)) {
                break;
            }
            // Game keys act once for each press, so holding F11 does not flip fullscreen back and
            // forth.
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
            // Rumble is optional; without it, controller events are ignored.
            if (_rumble) {
                _rumble->Handle(e);
            }
            break;
        default:
            break;
    }
}

}  // namespace bv
