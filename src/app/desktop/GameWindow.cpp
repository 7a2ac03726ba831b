/*
 * Opens an SDL window with a GL context, trying GL profiles in turn until one yields both. For
 * each attempt Open sets SDL's GL attributes through AskFor before it creates the window, since
 * SDL reads them when the window and the context are made. The object then owns both handles, and
 * its destructor releases them.
 */
#include "app/desktop/GameWindow.h"

#include <SDL.h>

namespace bv {
namespace {

void AskFor(GlProfile p) {
    // SDL's GL attributes are global and outlast an attempt, so each one starts from the defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // 2D: no depth or stencil
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    switch (p) {
        case GlProfile::Es2:
        // Open replaces Auto with its list of real profiles, so this label only completes the
        // switch.
        case GlProfile::Auto:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            break;
        case GlProfile::Core33:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            break;
        case GlProfile::Legacy21:
            // No profile bit is asked for, as profiles only came with GL 3.2.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
            break;
    }
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const Config& config, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    auto window = std::unique_ptr<GameWindow>(new GameWindow());
    const GlProfile auto_order[] = {GlProfile::Es2, GlProfile::Core33, GlProfile::Legacy21};
    const GlProfile* first = auto_order;
    std::size_t count = 3;
    // A profile asked for by name is tried alone: if it fails, Open fails rather than fall back to
    // another.
    if (config.profile != GlProfile::Auto) {
        first = &config.profile;
        count = 1;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // SDL keeps only its latest error, so the reason for each failed attempt is collected here and
    // joined with semicolons.
    std::string failures;
    for (std::size_t i = 0; i < count; ++i) {
        const GlProfile p = first[i];
        AskFor(p);
        // A window per attempt: on some systems the pixel format is fixed
        // when the window is made.
        SDL_Window* w =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
        if (!w) {
            failures += std::string(failures.empty() ? "" : "; ") + "window: " + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(w);
        if (!context) {
            failures += std::string(failures.empty() ? "" : "; ") + "context: " + SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        // Stored only once both exist, so a null _window after the loop means that no attempt
        // worked.
        window->_window = w;
        window->_context = context;
        window->_profile = p;
        break;
    }
    if (!window->_window) {
        error = "no GL window could be opened (" + failures + ")";
        window.reset();
        return nullptr;
    }
    // The game paces its own frames; a driver that refuses (Xvfb) is fine.
    SDL_GL_SetSwapInterval(0);
    return window;
}

GameWindow::~GameWindow() {
    // The context goes before the window it was made for.
    if (_context) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    if (_window || _context) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void* GameWindow::GetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void GameWindow::SetFullscreen(bool on) {
    // Desktop fullscreen keeps the desktop's display mode; 0 goes back to a plain window.
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool GameWindow::fullscreen() const {
    // The desktop flag includes SDL's ordinary fullscreen bit, so a non-zero result means
    // fullscreen of either kind.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool GameWindow::minimized() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

Vec2 GameWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void GameWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(_window, &width, &height);
}

void GameWindow::Swap() {
    // Where the driver accepted a swap interval of 0, this does not wait for the display's
    // refresh, so it does not hold the loop to a frame rate.
    SDL_GL_SwapWindow(_window);
}

std::uint32_t GameWindow::windowId() const {
    return SDL_GetWindowID(_window);
}

const char* GameWindow::profileName() const {
    // Names the profile that was asked for, not the version the driver gave: an Es2 request
    // answered with ES 3.2 still reads "GL ES 2.0".
    switch (_profile) {
        case GlProfile::Es2:
            return "GL ES 2.0";
        case GlProfile::Core33:
            return "GL 3.3 core";
        case GlProfile::Legacy21:
            return "GL 2.1";
        case GlProfile::Auto:
            break;
    }
    return "GL";
}

}  // namespace bv
