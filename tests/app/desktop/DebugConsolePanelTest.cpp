#include "app/desktop/DebugConsolePanel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "platform/render/Camera.h"
#include "services/DebugController.h"
#include "support/GlTestWindow.h"

namespace bv {
namespace {

// The real game on the GL renderer with the console over it.
TEST(DebugConsoleScale, GrowsWithTheWindowFromAPhoneSizedOne) {
    const struct {
        float width, height, scale;
    } cases[] = {{540, 960, 1}, {1080, 1920, 2}, {1080, 1200, 1.25f},
                 {320, 480, 1}, {4000, 8000, 4}, {2160, 3840, 4}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(DebugConsolePanel::ScaleFor(c.width, c.height), c.scale)
            << c.width << "x" << c.height;
    }
}

class DebugConsoleOnScreen : public ::testing::Test {
  protected:
    explicit DebugConsoleOnScreen(int width = 540, int height = 960) : gl(width, height) {
        if (!gl.ok()) {
            return;
        }
        std::string why;
        console = DebugConsolePanel::Create(*gl.window, gl.backend->api(), why);
        if (!console) {
            skip = "skipped: " + why;
            return;
        }
        Camera::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        GameHost::Config config;
        config.backend = gl.backend.get();
        host = std::make_unique<GameHost>(config);
        host->Boot();
        host->RunFor(2);
    }
    ~DebugConsoleOnScreen() override {
        host.reset();
        console.reset();
        Camera::SetScreenSize({1080, 1920});
    }
    void Frame() {
        host->Frame(FrameNanos(60));
        console->Draw();
    }
    static SDL_Event Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }
    // Pixels of the console's corner of the screen that differ from `before`.
    int Changed(const std::vector<std::uint8_t>& before) {
        int n = 0;
        for (int y = 20; y < 300; ++y) {
            for (int x = 20; x < 500; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * gl.width + x) * 3;
                n += before[i] != gl.pixels[i] || before[i + 1] != gl.pixels[i + 1];
            }
        }
        return n;
    }

    test::GlTestWindow gl;
    std::unique_ptr<DebugConsolePanel> console;
    std::unique_ptr<GameHost> host;
    std::string skip;
};

TEST_F(DebugConsoleOnScreen, F1ShowsTheConsoleOverTheGameAndItKeepsTheClicksOnIt) {
    BV_REQUIRE_GL(gl);
    if (!console) {
        GTEST_SKIP() << skip;
    }
    DebugController* model = DebugController::Instance.Get();
    ASSERT_NE(model, nullptr);
    ASSERT_FALSE(console->shown());
    Frame();
    gl.Read();
    const std::vector<std::uint8_t> game = gl.pixels;

    EXPECT_TRUE(console->Handle(Key(SDLK_F1)));
    EXPECT_TRUE(model->panelVisible());
    Frame();
    Frame();
    gl.Read();
    EXPECT_GT(Changed(game), 20000);  // the console's window covers that corner

    // A click on the console is the console's, one beside it the game's.
    SDL_Event click{};
    click.type = SDL_MOUSEMOTION;
    click.motion.x = 100;
    click.motion.y = 100;
    console->Handle(click);
    Frame();
    click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 100;
    EXPECT_TRUE(console->Handle(click));

    EXPECT_TRUE(console->Handle(Key(SDLK_F1)));
    EXPECT_FALSE(console->shown());
    Frame();
    gl.Read();
    EXPECT_LT(Changed(game), 2000);  // the game alone again (its own motion aside)
    click.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_FALSE(console->Handle(click));  // hidden: the game gets every click
}

// At 1080 x 1920 the console is drawn twice as large: a point that lies
// beyond its 540 x 960 extent is on it.
class DebugConsoleFullHd : public DebugConsoleOnScreen {
  protected:
    DebugConsoleFullHd() : DebugConsoleOnScreen(1080, 1920) {}
};

TEST_F(DebugConsoleFullHd, TheConsoleIsScaledWithTheWindow) {
    BV_REQUIRE_GL(gl);
    if (!console) {
        GTEST_SKIP() << skip;
    }
    EXPECT_TRUE(console->Handle(Key(SDLK_F1)));
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(console->scale(), 2);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 900;   // beyond 10 + 520
    click.button.y = 1100;  // beyond 10 + 640
    EXPECT_TRUE(console->Handle(click));
    click.button.x = 1070;
    EXPECT_FALSE(console->Handle(click));
}

}  // namespace
}  // namespace bv
