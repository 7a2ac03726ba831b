#pragma once
#include <memory>
#include <string>

union SDL_Event;

namespace bv {

class GameWindow;
struct GlApi;

// The developer console on the desktop: the game's DebugController (its log,
// error report, frame rate and actions) drawn over the frame with Dear ImGui.
// F1 (or the key left of 1) shows and hides it. While it is shown, clicks on
// it and keys typed into it are its own; the game gets the rest.
//
// Deleting all saved data asks first: the button only asks the model to
// delete, and the console then offers to confirm or to cancel.
class DebugConsolePanel {
  public:
    // Needs the window's context current. ImGui's GL backend needs GL ES 3 or
    // desktop GL 3: on older contexts there is no console (null, `why` says so).
    static std::unique_ptr<DebugConsolePanel> Create(GameWindow& window, const GlApi& gl,
                                                     std::string& why);
    ~DebugConsolePanel();
    DebugConsolePanel(const DebugConsolePanel&) = delete;
    DebugConsolePanel& operator=(const DebugConsolePanel&) = delete;

    // Every window event, before the game sees it; true when the console took it.
    bool Handle(const SDL_Event& event);
    // Draws the console over the frame when it is shown (the game's framebuffer
    // must be bound and the frame rendered). Nothing happens while it is hidden.
    void Draw();
    bool shown() const;

    // The console grows with the window, so its text reads the same on a
    // phone-sized window and a full-HD one: 1 at 540 x 960 (and below), 2 at
    // 1080 x 1920, at most 4.
    static float ScaleFor(float width, float height);
    float scale() const { return _scale; }

  private:
    explicit DebugConsolePanel(GameWindow& window) : _window(window) {}
    void DrawWindow();
    // Rebuilds the font and the style for the window's size when it changed.
    void FollowWindowSize();

    bool Covers(float x, float y) const;

    GameWindow& _window;
    bool _scrollToEnd = true;
    float _scale = 0;  // none applied yet
    // Where the console's window was last drawn, in window coordinates: a
    // press there is the console's even before ImGui has seen the pointer.
    float _left = 0, _top = 0, _right = 0, _bottom = 0;
};

}  // namespace bv
