#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Math.h"

struct SDL_Window;

namespace bv {

// Which kind of GL context to ask for. Auto tries GL ES 2.0 first (what
// phones and Mesa give; Mesa answers with ES 3.2), then a desktop 3.3 core
// profile, then desktop GL 2.1; the renderer speaks all three.
enum class GlProfile : unsigned char { Auto, Es2, Core33, Legacy21 };

// The SDL window with its GL context, current on the calling thread for the
// window's life. Initialises SDL's video (reference counted, so several
// windows and the tests' own SDL use can overlap) and shuts it when closed.
class GameWindow {
  public:
    struct Config {
        std::string title = "Brevanto";
        int width = 540, height = 960;  // window coordinates (points)
        bool fullscreen = false;
        bool resizable = true;
        GlProfile profile = GlProfile::Auto;
    };

    // Null with `error` set when no window or no GL context could be made.
    static std::unique_ptr<GameWindow> Open(const Config& config, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // SDL_GL_GetProcAddress, for the renderer's GL loader.
    static void* GetProcAddress(const char* name);

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    bool fullscreen() const;
    bool minimized() const;

    Vec2 windowSize() const;  // points: mouse coordinates
    // Pixels of the GL drawable: larger than the window on a high-DPI screen.
    void DrawableSize(int& width, int& height) const;

    void Swap();
    SDL_Window* handle() const { return _window; }
    void* glContext() const { return _context; }
    std::uint32_t windowId() const;
    GlProfile profile() const { return _profile; }
    const char* profileName() const;

  private:
    GameWindow() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    GlProfile _profile = GlProfile::Auto;
};

}  // namespace bv
