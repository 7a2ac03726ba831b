#pragma once
// A real GL window on SDL's offscreen driver (Mesa through EGL, no X server)
// with the GL renderer on it, for tests that draw and read pixels back. Where
// no GL context can be made, `skipReason` says so and the test skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/GameWindow.h"
#include "content/Sprites.h"
#include "platform/render/PixelRect.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/text/FontAtlas.h"

namespace bv::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool Near(Rgb o, int tolerance = 12) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
    bool operator==(const Rgb&) const = default;
};

inline const FontAtlas& TestFont() {
    static const std::unique_ptr<FontAtlas> font = [] {
        std::string error;
        return FontAtlas::BakeEmbedded(error);
    }();
    return *font;
}

class GlTestWindow {
  public:
    GlTestWindow(int width, int height, GlProfile profile = GlProfile::Auto) {
        // Tests never draw on the developer's screen, and CI has none. The
        // driver asked for before is put back afterwards: programs the later
        // tests start inherit the environment.
        if (const char* before = std::getenv("SDL_VIDEODRIVER")) {
            _driverBefore = before;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GameWindow::Config config;
        config.width = width;
        config.height = height;
        config.profile = profile;
        std::string error;
        window = GameWindow::Open(config, error);
        if (!window) {
            skipReason = "skipped: no GL (" + error + ")";
            return;
        }
        backend = GlRenderBackend::Create(&GameWindow::GetProcAddress, TestFont(), error);
        if (!backend) {
            skipReason = "skipped: no GL (" + error + ")";
            window.reset();
            return;
        }
        backend->SetAtlas(GameSprites().atlas());
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        backend->SetOutput(w, h, {0, 0, w, h});
    }
    ~GlTestWindow() {
        backend.reset();  // while the context lives
        window.reset();
        if (_driverBefore) {
            setenv("SDL_VIDEODRIVER", _driverBefore->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    bool ok() const { return backend != nullptr; }

    // The whole drawable, read back (top row first).
    void Read() {
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        ASSERT_TRUE(backend->ReadDrawable({0, 0, w, h}, pixels, width, height));
    }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<GameWindow> window;
    std::unique_ptr<GlRenderBackend> backend;
    std::string skipReason;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;

  private:
    std::optional<std::string> _driverBefore;
};

}  // namespace bv::test

#define BV_REQUIRE_GL(window)                    \
    do {                                         \
        if (!(window).ok()) {                    \
            GTEST_SKIP() << (window).skipReason; \
        }                                        \
    } while (false)
