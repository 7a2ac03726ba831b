// A frame of a run in every colour theme, drawn by the GL renderer with the
// camera's glow, and read back: what the player must tell apart is measured
// on the drawn pixels, where the glow and the HUD's own drawing show, not in
// the theme table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/desktop/WindowGame.h"
#include "content/Themes.h"
#include "content/Tuning.h"
#include "core/GameManager.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/MemoryStore.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/Text.h"
#include "support/GameManagerAccess.h"
#include "support/GlTestWindow.h"
#include "ui/UIManager.h"
#include "world/PlayerController.h"

namespace bv {
namespace {

using test::GlTestWindow;
using test::Rgb;

constexpr int kWidth = 540, kHeight = 960;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Rgb c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
double Contrast(Rgb a, Rgb b) {
    return Contrast(Luminance(a), Luminance(b));
}

// CIE 1976 colour difference: about 2.3 is the smallest a viewer notices.
double DeltaE(Rgb a, Rgb b) {
    auto lab = [](Rgb c, double out[3]) {
        const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        out[0] = 116 * f(y) - 16;
        out[1] = 500 * (f(x) - f(y));
        out[2] = 200 * (f(y) - f(z));
    };
    double p[3], q[3];
    lab(a, p);
    lab(b, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

struct Image {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The per-channel median of a pixel rectangle (clipped to the image).
    Rgb Median(int x0, int y0, int x1, int y1) const {
        std::vector<int> r, g, b;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const Rgb c = At(x, y);
                r.push_back(c.r);
                g.push_back(c.g);
                b.push_back(c.b);
            }
        }
        if (r.empty()) {
            return {};
        }
        auto mid = [](std::vector<int>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2),
                             v.end());
            return v[v.size() / 2];
        };
        return {mid(r), mid(g), mid(b)};
    }
};

bool Differs(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
           std::abs(a.b - b.b) > tolerance;
}

// How a text reads on the drawn frame. `recoloured` is the same frame with
// the text's fill drawn in the opposite colour: the fill is where that
// changed the picture by most of the difference, so neither the outline nor
// its blend with the picture counts as fill. What surrounds the fill is the
// ring from 1.5 to 2.5 pixels beyond it: the text's outline where it has one,
// the picture behind it where it has none. The antialiased fringe is left out.
double TextContrast(const Image& with, const Image& recoloured, Rect area, Rgb fill) {
    const int x0 = std::max(0, static_cast<int>(area.xMin) - 8);
    const int y0 = std::max(0, static_cast<int>(area.yMin) - 8);
    const int x1 = std::min(with.width, static_cast<int>(area.xMax) + 8);
    const int y1 = std::min(with.height, static_cast<int>(area.yMax) + 8);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) {
        return 0;
    }
    const int full = std::max(
        {std::abs(2 * fill.r - 255), std::abs(2 * fill.g - 255), std::abs(2 * fill.b - 255)});
    std::vector<char> core(static_cast<std::size_t>(w) * h, 0);
    int cores = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (Differs(with.At(x, y), recoloured.At(x, y), full * 3 / 4)) {
                core[static_cast<std::size_t>(y - y0) * w + (x - x0)] = 1;
                ++cores;
            }
        }
    }
    if (cores < 20) {
        return 1;  // no glyph shows its fill: nothing to read
    }
    auto isCore = [&](int x, int y) {
        return x >= x0 && y >= y0 && x < x1 && y < y1 &&
               core[static_cast<std::size_t>(y - y0) * w + (x - x0)];
    };
    double fillSum = 0, ringSum = 0;
    int fills = 0, rings = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (isCore(x, y)) {
                fillSum += Luminance(with.At(x, y));
                ++fills;
                continue;
            }
            int nearest = 99;  // squared distance to the nearest fill pixel
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    if (isCore(x + dx, y + dy)) {
                        nearest = std::min(nearest, dx * dx + dy * dy);
                    }
                }
            }
            if (nearest > 2 && nearest <= 6) {  // more than 1.5 and up to 2.5 pixels out
                ringSum += Luminance(with.At(x, y));
                ++rings;
            }
        }
    }
    return rings == 0 ? 1 : Contrast(fillSum / fills, ringSum / rings);
}

// Draws only when asked: the game runs its frames at full speed until the
// moment worth looking at.
class DrawOnDemand final : public RenderBackend {
  public:
    explicit DrawOnDemand(GlRenderBackend& gl) : _gl(gl) {}
    void SetAtlas(const SpriteAtlas& atlas) override { _gl.SetAtlas(atlas); }
    void Render(const DrawList& frame) override {
        if (draw) {
            _gl.Render(frame);
        }
    }
    bool draw = false;

  private:
    GlRenderBackend& _gl;
};

using Readings = std::vector<std::pair<std::string, double>>;

// The frame as it stands, drawn three times: as it is, without its texts
// (left in `without`), and with their fill recoloured; each drawn text that
// `pick` accepts and that lies wholly on the screen, with its contrast.
template <typename Pick>
Readings MeasureTexts(GameHost& host, GlTestWindow& gl, Image& without, Pick pick) {
    Image with, recoloured;
    host.render().RenderFrame();
    gl.backend->ReadFrame(with.rgb, with.width, with.height);
    struct Label {
        Text* text;
        Rect bounds;
        Rgb fill;
    };
    std::vector<Label> labels;
    for (const UiDraw& d : host.render().lastFrame().ui) {
        GameObject* o = ObjectRegistry::Resolve(d.object);
        Text* text = o ? o->GetComponent<Text>() : nullptr;
        const Rect bounds = d.ScreenBounds();
        const bool onScreen = bounds.xMin >= 0 && bounds.yMin >= 0 && bounds.xMax <= with.width &&
                              bounds.yMax <= with.height;
        if (d.kind == UiDraw::Kind::Text && text && d.color.a > 0.5f && !d.text.empty() &&
            onScreen && pick(*o)) {
            labels.push_back({text,
                              bounds,
                              {static_cast<int>(std::lround(d.color.r * 255)),
                               static_cast<int>(std::lround(d.color.g * 255)),
                               static_cast<int>(std::lround(d.color.b * 255))}});
        }
    }
    auto invert = [](Text* t) {
        t->color = {1 - t->color.r, 1 - t->color.g, 1 - t->color.b, t->color.a};
    };
    for (const Label& l : labels) {
        l.text->SetEnabled(false);
    }
    host.render().RenderFrame();
    gl.backend->ReadFrame(without.rgb, without.width, without.height);
    for (const Label& l : labels) {
        l.text->SetEnabled(true);
        invert(l.text);
    }
    host.render().RenderFrame();
    gl.backend->ReadFrame(recoloured.rgb, recoloured.width, recoloured.height);
    Readings readings;
    for (const Label& l : labels) {
        invert(l.text);
        readings.emplace_back(l.text->text, TextContrast(with, recoloured, l.bounds, l.fill));
    }
    return readings;
}

struct ObstacleOnScreen {
    Rect bounds;  // screen pixels
    bool right = false;
};

// An obstacle standing well inside the view, tall enough to sample.
bool FindObstacle(const GameManager& gm, const Camera& camera, ObstacleOnScreen& out) {
    for (ObjectId id : gm.GetLevelLayout().obstacles) {
        GameObject* o = ObjectRegistry::Resolve(id);
        auto* sr = o && o->activeInHierarchy() ? o->GetComponent<SpriteRenderer>() : nullptr;
        if (!sr) {
            continue;
        }
        const Rect world = sr->WorldBounds();
        const Vec2 a = camera.WorldToScreenPoint({world.xMin, world.yMax, 0});
        const Vec2 b = camera.WorldToScreenPoint({world.xMax, world.yMin, 0});
        const Rect screen{std::max(a.x, 0.0f), std::max(a.y, 0.0f), std::min(b.x, 1.0f * kWidth),
                          std::min(b.y, 1.0f * kHeight)};
        if (screen.yMax - screen.yMin > 160 && screen.yMin >= 0) {
            out = {screen, world.center().x > 0};
            return true;
        }
    }
    return false;
}

struct ThemeReading {
    int theme = -1;
    Rgb obstacle, path, background;
    Readings texts;      // each HUD text's contrast
    Readings menuTexts;  // the main menu's texts over the course
};

// The level's run, played by the automatic player until an obstacle stands
// in view; that frame is drawn as it is, without its texts, and with their
// fill recoloured.
ThemeReading ReadRun(GlTestWindow& gl, int level) {
    ThemeReading reading;
    MemoryStore store;
    store.SetInt(GameManager::InitKey, 1);
    store.SetInt(GameManager::LevelKey, level);
    // A returning player: a newcomer's hint card would lie over the course
    // where it is sampled.
    store.SetInt(GameManager::TapHintKey, 1);
    DrawOnDemand gate(*gl.backend);
    GameHost::Config config;
    config.store = &store;
    config.backend = &gate;
    config.seed = 1;  // the same run, and so the same frame, every time
    GameHost host(config);
    host.Boot();
    int playing = 0;
    AutoplayInFrames(host, [&] {
        host.Frame(FrameNanos(60));
        const std::vector<UIManager::PanelEntry> panels = UIManager::Panels();
        auto menuSettled = [&] {  // its texts all on the screen (it slides in)
            int inside = 0;
            for (const UiDraw& d : host.render().lastFrame().ui) {
                const GameObject* o = ObjectRegistry::Resolve(d.object);
                const Rect b = d.ScreenBounds();
                inside += d.kind == UiDraw::Kind::Text && o && o->name == "Title" && b.xMin >= 0 &&
                          b.xMax <= kWidth;
            }
            return inside > 0;
        };
        if (reading.menuTexts.empty() && !panels.empty() && panels.back().id == EnumUI::MainMenu &&
            panels.back().state == EnumUIState::Rendering && menuSettled()) {
            // Before the automatic player's tap on Play takes effect: the
            // texts that stand straight on the course, not on a button.
            gate.draw = true;
            Image without;
            reading.menuTexts = MeasureTexts(host, gl, without, [](const GameObject& o) {
                return o.name == "Title" || o.name == "Level" || o.name == "Coins";
            });
            gate.draw = false;
            if (reading.menuTexts.size() < 3) {
                reading.menuTexts.clear();  // still coming in from the side
            }
        }
        GameManager* gm = GameManager::Instance.Get();
        PlayerController* pc = gm ? gm->playerController.Get() : nullptr;
        playing = pc && pc->IsGamePlaying() ? playing + 1 : 0;
        ObstacleOnScreen obstacle;
        if (playing < 90 || !Camera::main() || !FindObstacle(*gm, *Camera::main(), obstacle)) {
            return playing < 60 * 30;  // give up after half a minute of running
        }
        reading.theme = gm->GetLevelLayout().themeIndex;

        gate.draw = true;
        Image without;
        reading.texts = MeasureTexts(host, gl, without, [](const GameObject&) { return true; });
        gate.draw = false;

        // The world, sampled where no text is: the obstacle's middle third,
        // the path in the other half of the lane, the background beside it.
        const Camera& camera = *Camera::main();
        const float halfLane = GameTuning().laneWidth / 2;
        const int laneLeft = static_cast<int>(camera.WorldToScreenPoint({-halfLane, 0, 0}).x);
        const int laneRight = static_cast<int>(camera.WorldToScreenPoint({halfLane, 0, 0}).x);
        const int centre = (laneLeft + laneRight) / 2, inset = (laneRight - laneLeft) / 8;
        const Rect& b = obstacle.bounds;
        const int top = static_cast<int>(b.yMin + (b.yMax - b.yMin) / 3);
        const int bottom = static_cast<int>(b.yMax - (b.yMax - b.yMin) / 3);
        reading.obstacle = without.Median(static_cast<int>(b.xMin) + inset, top,
                                          static_cast<int>(b.xMax) - inset, bottom);
        reading.path = obstacle.right
                           ? without.Median(laneLeft + inset, top, centre - inset, bottom)
                           : without.Median(centre + inset, top, laneRight - inset, bottom);
        reading.background = without.Median(inset, top, laneLeft - inset, bottom);
        return false;
    });
    return reading;
}

// For each theme, the first level drawn in it.
std::vector<int> FirstLevelOfEveryTheme() {
    const int themes = static_cast<int>(CourseThemes().themes.size());
    std::vector<int> levels(static_cast<std::size_t>(themes), 0);
    MemoryStore store;
    GameHost::Config config;
    config.store = &store;
    GameHost host(config);
    host.Boot();
    for (int frame = 0; frame < 60 * 10 && !GameManager::Instance; ++frame) {
        host.Frame(FrameNanos(60));
    }
    host.RunFor(0.5);  // the pools are made on the game manager's first frame
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        return {};
    }
    int found = 0;
    for (int level = 1; level <= 200 && found < themes; ++level) {
        GameManagerTestAccess::GenerateLevel(*gm, level);
        int& first = levels[static_cast<std::size_t>(gm->GetLevelLayout().themeIndex)];
        if (first == 0) {
            first = level;
            ++found;
        }
    }
    return levels;
}

TEST(DrawnContrast, EveryThemeReadsAsDrawn) {
    GlTestWindow gl(kWidth, kHeight);
    BV_REQUIRE_GL(gl);
    TextMetrics::SetCurrent(&test::TestFont());
    Camera::SetScreenSize({kWidth, kHeight});
    const std::vector<int> levels = FirstLevelOfEveryTheme();
    ASSERT_EQ(levels.size(), CourseThemes().themes.size());
    for (std::size_t theme = 0; theme < levels.size(); ++theme) {
        ASSERT_GT(levels[theme], 0) << "no level among the first 200 is drawn in theme " << theme;
        const ThemeReading r = ReadRun(gl, levels[theme]);
        SCOPED_TRACE("theme " + std::to_string(theme) + ", level " + std::to_string(levels[theme]));
        ASSERT_EQ(r.theme, static_cast<int>(theme)) << "no frame with an obstacle in view";
        EXPECT_GE(Contrast(r.obstacle, r.path), 3.0) << "obstacle against the path";
        EXPECT_GE(DeltaE(r.path, r.background), 6.0) << "the path against the background";
        ASSERT_GE(r.texts.size(), 2u) << "the score and the clock";
        if (std::getenv("BREVANTO_PRINT_CONTRAST")) {
            std::printf("theme %zu level %d: obstacle/path %.2f path/background dE %.1f (%.2f:1)",
                        theme, levels[theme], Contrast(r.obstacle, r.path),
                        DeltaE(r.path, r.background), Contrast(r.path, r.background));
            for (const auto& [text, contrast] : r.texts) {
                std::printf(" \"%s\" %.2f", text.c_str(), contrast);
            }
            std::printf(" | menu");
            for (const auto& [text, contrast] : r.menuTexts) {
                std::printf(" \"%s\" %.2f", text.c_str(), contrast);
            }
            std::printf("\n");
        }
        for (const auto& [text, contrast] : r.texts) {
            EXPECT_GE(contrast, 4.5) << "HUD text \"" << text << "\"";
        }
        EXPECT_EQ(r.menuTexts.size(), 3u) << "the menu's title, level and coins";
        for (const auto& [text, contrast] : r.menuTexts) {
            EXPECT_GE(contrast, 4.5) << "menu text \"" << text << "\"";
        }
    }
    TextMetrics::SetCurrent(nullptr);
}

}  // namespace
}  // namespace bv
