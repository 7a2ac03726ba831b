/*
 * Puts hand-made SDL events on SDL's own queue and checks what WindowEvents makes of them: taps,
 * keys and text edits in Input, focus loss and quit in the returned Result. The fixture's helpers
 * only queue events; nothing reaches Input until Pump runs, so a test queues a batch, pumps once
 * and reads that frame. Text input works in both directions: the test tells Input whether a field
 * wants typing, and the next Pump switches SDL's text input to match.
 */
#include "app/desktop/WindowEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/Letterbox.h"
#include "platform/loop/Input.h"
#include "support/GlTestWindow.h"

namespace bv {
namespace {

// Without a GL window the events member stays empty, so each test checks BV_REQUIRE_GL before its
// first Pump.
class WindowEventsTest : public ::testing::Test {
  protected:
    // The odd width forces bars: 701 less the 541 of the game's screen leaves 160, so 80 on each
    // side.
    WindowEventsTest() : gl(701, 961) {
        if (gl.ok()) {
            events.emplace(*gl.window, input);
            int w = 0, h = 0;
            gl.window->DrawableSize(w, h);
            viewport = Letterbox::Fit(w, h);
            // A flush drops only what is already queued, so the system's pending events are
            // gathered first.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
        }
    }
    WindowEvents::Result Pump() {
        const WindowEvents::Result r = events->Pump(viewport, screen);
        // The frame begins after the events are handed over, so the test reads this batch and the
        // previous frame's keys are gone.
        input.BeginFrame();
        return r;
    }
    // The position is in window pixels, bars included. SDL marks a mouse event it made from a
    // touch through `which`.
    void Click(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = gl.window->windowId();
        e.button.which = which;
        e.button.button = button;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
    void Touch(float x, float y, SDL_TouchID device) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.touchId = device;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void KeyDown(SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = gl.window->windowId();
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void TextInput(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = gl.window->windowId();
        // The event holds its text in a small fixed array; the copy cuts what does not fit and
        // still ends it with a null.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // The frame's edits as one line: typed and pasted text in brackets.
    std::string Edits() const {
        // Each edit leaves a space behind it, so expected strings end in one, and a frame without
        // edits gives "".
        std::string out;
        for (const TextEdit& e : input.textEdits()) {
            switch (e.kind) {
                case TextEdit::Kind::Type:
                    out += "type[" + std::string(e.text) + "] ";
                    break;
                case TextEdit::Kind::Paste:
                    out += "paste[" + std::string(e.text) + "] ";
                    break;
                case TextEdit::Kind::Backspace:
                    out += "backspace ";
                    break;
                case TextEdit::Kind::Next:
                    out += "next ";
                    break;
            }
        }
        return out;
    }

    test::GlTestWindow gl;
    Input input;
    // Declared after the window and the input it is built on, so it is destroyed before them.
    std::optional<WindowEvents> events;
    PixelRect viewport;
    Vec2 screen{541, 961};
};

TEST_F(WindowEventsTest, ClicksAndTouchesAreOneTapEachOnTheGameScreen) {
    BV_REQUIRE_GL(gl);
    Click(80 + 100, 200);
    Click(80 + 100, 200, SDL_TOUCH_MOUSEID);  // a mouse event made from a touch
    Click(80 + 100, 200, 0, SDL_BUTTON_RIGHT);
    Click(20, 200);  // on the left bar
    Touch(0.5f, 0.25f, 1);
    Touch(0.5f, 0.25f, SDL_MOUSE_TOUCHID);  // a touch made from the mouse
    Pump();
    // Six events leave two taps: the left click and the real touch.
    ASSERT_EQ(input.taps().size(), 2u);
    EXPECT_EQ(input.taps()[0], (Vec2{100, 200}));
    // Half of 701 is 350.5, less the 80 of the bar is 270.5; the tolerance allows for rounding to
    // a pixel.
    EXPECT_NEAR(input.taps()[1].x, 701 * 0.5f - 80, 0.5f);
    EXPECT_NEAR(input.taps()[1].y, 961 * 0.25f, 0.5f);
}

TEST_F(WindowEventsTest, KeysBecomeTheGamesKeysWithoutRepeats) {
    BV_REQUIRE_GL(gl);
    KeyDown(SDLK_ESCAPE);
    KeyDown(SDLK_SPACE);
    Pump();
    EXPECT_TRUE(input.KeyDown(Key::Back));
    EXPECT_TRUE(input.KeyDown(Key::Space));
    EXPECT_FALSE(input.KeyDown(Key::Zero));

    KeyDown(SDLK_AC_BACK);
    KeyDown(SDLK_KP_0);
    KeyDown(SDLK_SPACE, true);  // held down: no new press
    Pump();
    EXPECT_TRUE(input.KeyDown(Key::Back));
    EXPECT_TRUE(input.KeyDown(Key::Zero));
    EXPECT_FALSE(input.KeyDown(Key::Space));

    KeyDown(SDLK_0);
    Pump();
    EXPECT_TRUE(input.KeyDown(Key::Zero));
    EXPECT_FALSE(input.KeyDown(Key::Back));
}

// SDL's text input follows the game's focus: on while a field wants typing,
// when text events and the editing keys become the field's edits, in order.
TEST_F(WindowEventsTest, TypingReachesTheGameOnlyWhileAFieldWantsIt) {
    BV_REQUIRE_GL(gl);
    Pump();
    EXPECT_FALSE(SDL_IsTextInputActive());  // no field: no on-screen keyboard
    // The clipboard outlives the test, so its text is kept and put back at the end. The copy
    // belongs to the caller and is released with SDL_free.
    char* saved = SDL_GetClipboardText();
    SDL_SetClipboardText("from the clipboard");

    input.SetTextInput(true, {100, 100}, {700, 200});
    Pump();
    EXPECT_TRUE(SDL_IsTextInputActive());
    TextInput("Zo");
    TextInput("ë");
    KeyDown(SDLK_BACKSPACE);
    KeyDown(SDLK_BACKSPACE, true);  // held: it repeats
    KeyDown(SDLK_SPACE);            // typed as text by SDL, not the developer key
    KeyDown(SDLK_0);
    KeyDown(SDLK_v, false, KMOD_LCTRL);
    KeyDown(SDLK_INSERT, false, KMOD_LSHIFT);
    KeyDown(SDLK_v);  // a plain v is text, not a paste
    KeyDown(SDLK_TAB);
    KeyDown(SDLK_RETURN);
    KeyDown(SDLK_KP_ENTER, true);  // held: one move only
    Pump();
    // Twelve events give eight edits: Space, 0, the plain v and the held Enter add none.
    EXPECT_EQ(Edits(),
              "type[Zo] type[ë] backspace backspace paste[from the clipboard] "
              "paste[from the clipboard] next next ");
    EXPECT_FALSE(input.KeyDown(Key::Space));
    EXPECT_FALSE(input.KeyDown(Key::Zero));

    input.SetTextInput(false);
    Pump();
    EXPECT_FALSE(SDL_IsTextInputActive());
    TextInput("lost");
    KeyDown(SDLK_BACKSPACE);
    KeyDown(SDLK_TAB);
    KeyDown(SDLK_v, false, KMOD_LCTRL);
    Pump();
    EXPECT_EQ(Edits(), "");
    // SDL may have returned null for the saved text; an empty string then takes its place.
    SDL_SetClipboardText(saved ? saved : "");
    SDL_free(saved);
}

TEST_F(WindowEventsTest, FocusLossAndQuitAreReported) {
    BV_REQUIRE_GL(gl);
    EXPECT_FALSE(Pump().focusLost);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = gl.window->windowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    WindowEvents::Result r = Pump();
    EXPECT_TRUE(r.focusLost);
    EXPECT_FALSE(r.quit);
    EXPECT_FALSE(input.KeyDown(Key::Back));  // the game decides what focus loss means

    // The event is reused, so the window fields of the focus event are cleared first.
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_TRUE(Pump().quit);
}

}  // namespace
}  // namespace bv
