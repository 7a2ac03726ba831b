#pragma once
// The desktop backend: the game in an SDL2 window on the GL renderer.
//
// What it supports:
// - Window and GL: a portrait window (--size, default 540 x 960), resizable
//   and high-DPI aware, --fullscreen at the desktop's size. GL contexts are
//   tried in order OpenGL ES 2.0, desktop 3.3 core, desktop 2.1, each in a
//   window of its own; a frame larger than the context can draw is refused
//   with a message naming --size.
// - The picture: the 1080 x 1920 reference frame letterboxed into the window
//   (bars on the long sides), frames paced to the game's rate unless
//   --no-frame-cap; --screenshot-after writes the frame as a PNG.
// - Input: the left mouse button and touch fingers are taps, mapped through
//   the letterbox (taps on the bars are dropped); Escape and Android Back are
//   the back key, Space and 0 the game's keys. While a text field has focus,
//   SDL text input is on: typing, Backspace (repeating), Ctrl+V / Shift+Insert
//   paste, Tab and Enter to the next field.
// - Focus: losing focus pauses a run exactly as the back key does.
// - Keys of the window itself: F11 toggles fullscreen; F1 (or `) opens the
//   developer console (ImGui) over the game.
// - Device services: SDL's clipboard, sound through SDL audio (the dummy
//   driver when there is no sound card), xdg-open for addresses, a game
//   controller's rumble for vibration.
#include <cstdint>
#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "platform/Function.h"

namespace bv {

class GameHost;

// What a scene setup gets to start the game in the window, and the hooks the
// window offers it. Valid until RunWindow returns.
struct WindowContext {
    WindowContext(GameHost& host_, const Options& options_) : host(host_), options(options_) {}

    // The engine with every service, on the GL renderer and SDL sound.
    GameHost& host;
    const Options& options;

    // Runs when the window loses focus (another window in front, minimised,
    // the player switched away). A run must pause then exactly as the back key
    // does; the window does not press the back key itself because the same key
    // means "resume" on the pause panel and "restart" after a crash, so only
    // the game knows whether a press is right (see PauseRunOnFocusLoss).
    Function<void()> onFocusLost;

    // Runs one frame of the window (input, the engine's frame advanced by
    // `delta` nanoseconds, the picture shown, the pause until the next frame
    // is due); false once the program is to end. Set by RunWindow.
    Function<bool(std::int64_t delta)> step;
    // Set by a setup that runs the frames itself (the automatic player, which
    // calls `step` for each of its frames); RunWindow then calls it instead of
    // its own loop of real-time frames.
    Function<void()> drive;

    // Ends the program once the current frame is done, with this exit status
    // (Device::Quit from the game does the same with status 0).
    void Quit(int status = 0) {
        quitRequested = true;
        exitStatus = status;
    }
    bool quitRequested = false;
    int exitStatus = 0;
};

// The window's frame against the largest the GL context can draw (its
// viewport and texture limits): "" when it fits, else the message for the
// player, naming the --size asked for.
std::string FrameSizeProblem(int frameWidth, int frameHeight, int maxWidth, int maxHeight,
                             const Options& options);

// Starts what the window shows: registers scenes and loads the first.
using SceneSetup = std::function<void(WindowContext&)>;

// The desktop program: an SDL window with the GL renderer, SDL input and
// sound, the device services of a desktop (SDL's clipboard, xdg-open for
// addresses, a game controller's rumble for vibration), running the engine's frames at the real
// frame time (capped at the game's target rate unless options.noFrameCap) until the window closes,
// options.frames frames have run, or options.screenshotAfter seconds have
// passed (the frame is then written as a PNG). Returns the exit status.
int RunWindow(const Options& options, const SceneSetup& setup);

}  // namespace bv
