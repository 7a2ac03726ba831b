/*
 * Takes pictures of a headless screen and checks the PNG files that result, pixel by pixel where
 * it matters. CaptureScreen returns a promise that settles only while frames are run, so the tests
 * start a capture, pump frames through FramesUntil, and then decode the file with ReadPng to count
 * colours in rows or in the whole picture. One fixture builds a bare scene with a camera, a canvas
 * and a capturer; the other boots the game and goes through its key, its share call and its log.
 * Camera, Paths and Device hold static settings, which the fixtures set before a test and put back
 * after it.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "app/GameHost.h"
#include "content/Sprites.h"
#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/device/LogShareSheet.h"
#include "platform/device/Paths.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "services/ScreenCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using bv::Color;
using bv::Promise;
using bv::ScreenCapture;
using bv::Vec2;

// Three bytes without padding, the layout of one pixel in a decoded RGB buffer. ReadPng and the
// level label test cast such buffers to Rgb, so another field or a wider type would break them.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb ToRgb(Color c) {
    // Rounds to the nearest byte, since a float product may land just under the whole number and
    // truncation would then give one less: 0.2, 0.4 and 0.6 become 51, 102 and 153. Channels must
    // lie in 0 to 1 to fit.
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// A PNG file as the share sheet's receiver sees it.
struct Picture {
    // These defaults are what a test sees when the file is missing, too short or not a PNG: a
    // width of 0 and a colour type of -1 fail the checks without a crash.
    int width = 0;
    int height = 0;
    int colourType = -1;  // from the header: 2 = RGB without alpha
    std::vector<Rgb> pixels;

    // Row by row from the top, without a bounds check: in a picture 1080 wide, At(4, 1) is element
    // 1084. Assert the size before calling it.
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int Count(Rgb c) const {
        int n = 0;
        for (const Rgb& p : pixels) {
            // The comparison adds 1 or 0. Only exact matches count, so pixels blended at the edge
            // of a shape or letter are left out.
            n += p == c;
        }
        return n;
    }
    int CountInRow(int y, Rgb c) const {
        int n = 0;
        for (int x = 0; x < width; ++x) {
            n += At(x, y) == c;
        }
        return n;
    }
    std::size_t DistinctColours() const {
        std::vector<std::uint32_t> seen;
        for (const Rgb& p : pixels) {
            // Packs the three channels into one number, so 51, 102, 153 becomes 0x336699.
            const std::uint32_t key = (p.r << 16) | (p.g << 8) | p.b;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                seen.push_back(key);
                // The search through `seen` is linear, so it gives up early on a rich picture. The
                // check follows the push, which makes 65 the highest result and means "more than
                // 64".
                if (seen.size() > 64) {
                    break;
                }
            }
        }
        return seen.size();
    }
};

Picture ReadPng(const std::string& path) {
    const std::string bytes = bv::test::ReadAll(path);
    Picture p;
    // 33 bytes are the 8 of the signature and the 25 of the header chunk (length, type, 13 bytes
    // of data, checksum). This also makes the read of byte 25 below valid.
    if (bytes.size() < 33 || bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
        return p;
    }
    // The colour type follows the signature (8), the chunk's length and type (8), width and height
    // (8) and the bit depth (1), hence offset 25. It is read here because the decoder is asked for
    // three channels and would drop an alpha channel without a word.
    p.colourType = static_cast<unsigned char>(bytes[25]);
    int channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 3);
    if (!data) {
        return p;
    }
    const auto* rgb = reinterpret_cast<const Rgb*>(data);
    p.pixels.assign(rgb, rgb + static_cast<std::size_t>(p.width) * p.height);
    // The buffer belongs to stb and `rgb` points into it, so it is freed only after assign has
    // copied the pixels.
    stbi_image_free(data);
    return p;
}

// Runs frames (the encoder needs real time) until `done` or 20 s.
template <typename FrameFn, typename DoneFn>
int FramesUntil(FrameFn frame, DoneFn done) {
    // `done` is tested before each frame, so a condition that already holds gives 0 frames.
    // Running out of time is not reported: callers must check the condition again afterwards.
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        frame();
        ++frames;
        std::this_thread::sleep_for(1ms);
    }
    return frames;
}

TEST(ScreenCaptureRect, IsTheCentredBandAsWideAsTheScreenWithHalvesTruncatedFirst) {
    struct Case {
        int width, height, y;
    };
    const Case cases[] = {
        {1080, 1920, 420},  // portrait phone
        {1081, 1921, 420},  // 960 - 540: each half truncated before subtracting
        {1080, 1921, 420},  {1080, 1080, 0},
        {1920, 1080, -420},  // wider than tall: starts above the screen
        {201, 100, -50},
    };
    for (const Case& c : cases) {
        // The square starts at x = 0 and has the screen's width for both sides; only y depends on
        // the height. For 201 x 100 it is 50 - 100 = -50, so the square begins 50 rows above the
        // screen.
        const ScreenCapture::CaptureRect r = ScreenCapture::CaptureRectFor(c.width, c.height);
        EXPECT_EQ(r, (ScreenCapture::CaptureRect{0, c.y, c.width, c.width}))
            << c.width << " x " << c.height;
    }
}

// A small headless screen with a camera and a canvas, and a bare capturer
// (no overlay), to check which pixels a picture holds.
class CaptureScene : public ::testing::Test {
  protected:
    // Gives the bytes 51, 102, 153, which can be mistaken neither for the black filler nor for the
    // colours of the boxes.
    static constexpr Color kBackground{0.2f, 0.4f, 0.6f, 1};

    void SetUp() override {
        bv::Device::ResetToDefaults();
        bv::Paths::SetPersistentDataPath(dir.string());
        path = (dir / "screenshot.png").string();
    }
    void TearDown() override {
        // The objects go while the engine, renderer and UI still exist. The screen size and data
        // folder are static and outlive the fixture, so without the reset the next test would
        // inherit them.
        engine.scene().Clear();
        bv::Camera::SetScreenSize({1080, 1920});
        bv::Paths::SetPersistentDataPath("");
    }

    // The size is set before the camera and canvas are made. `canvas` and `capture` are replaced
    // on each call, so a test that builds twice clears the scene first and must not keep the old
    // pointers.
    void Build(Vec2 screen) {
        bv::Camera::SetScreenSize(screen);
        auto* camera = engine.scene().CreateObject("Camera")->AddComponent<bv::Camera>();
        camera->backgroundColor = kBackground;
        bv::Camera::SetMain(camera);
        canvas = engine.scene().CreateObject("Canvas");
        canvas->AddComponent<bv::Canvas>();
        bv::RectTransform::Of(*canvas);
        capture = engine.scene().CreateObject("Capture")->AddComponent<ScreenCapture>();
    }
    // An image at a top-left position and size in canvas units (1080 x 1920).
    bv::Image* Box(Vec2 topLeft, Vec2 size, Color color) {
        bv::GameObject* o = engine.scene().CreateObject("Box", &canvas->transform());
        auto* r = bv::RectTransform::Of(*o);
        // With anchors and pivot at {0, 0} the anchored position is the distance from the canvas's
        // top-left corner to the box's, with y growing downwards.
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->sizeDelta = size;
        r->SetAnchoredPosition(topLeft);
        auto* image = o->AddComponent<bv::Image>();
        image->color = color;
        return image;
    }
    void Frame() { engine.Frame(bv::FrameNanos(60)); }
    // The request is made first and then frames are run, as the promise cannot settle without
    // them. After a timeout it comes back still pending, so tests assert the outcome they expect.
    Promise<std::string> CaptureAndWait() {
        Promise<std::string> done = capture->CaptureScreen();
        FramesUntil([this] { Frame(); }, [&] { return !done.IsPending(); });
        return done;
    }

    // Order matters: the renderer and the UI hold on to the engine, and the renderer to the
    // backend, so they are declared later and destroyed earlier. `dir` likewise needs `temp`.
    bv::Engine engine;
    bv::NullRenderBackend backend;
    bv::RenderSystem render{engine, backend, bv::GameSprites()};
    bv::UISystem ui{engine, &render};
    bv::GameObject* canvas = nullptr;
    ScreenCapture* capture = nullptr;
    bv::test::TempDir temp;
    fs::path dir{temp.path()};
    std::string path;
};

TEST_F(CaptureScene, PictureIsTheSquareMiddleBandOfAPortraitScreen) {
    // 108 x 192 pixels: the canvas is scaled by 0.1 and the square spans
    // screen rows 42 to 149.
    Build({108, 192});
    // The square starts at 96 - 54 = 42. The green box is 10 units high, one pixel row at this
    // scale, so it shows an error of a single row in either direction.
    const Color above{1, 0, 0, 1}, firstRow{0, 1, 0, 1}, below{1, 0, 1, 1};
    Box({0, 0}, {1080, 420}, above);      // rows 0..41
    Box({0, 420}, {1080, 10}, firstRow);  // row 42
    Box({0, 1500}, {1080, 420}, below);   // rows 150..191
    const Promise<std::string> done = CaptureAndWait();
    ASSERT_TRUE(done.IsResolved()) << done.error();
    EXPECT_EQ(*done.value(), path);

    const Picture p = ReadPng(path);
    ASSERT_EQ(p.width, 108);
    ASSERT_EQ(p.height, 108);
    EXPECT_EQ(p.colourType, 2);
    // Row 0 of the picture is screen row 42 and row 107 is screen row 149, the last one before the
    // magenta box.
    EXPECT_EQ(p.CountInRow(0, ToRgb(firstRow)), 108);
    EXPECT_EQ(p.CountInRow(1, ToRgb(kBackground)), 108);
    EXPECT_EQ(p.CountInRow(107, ToRgb(kBackground)), 108);
    EXPECT_EQ(p.Count(ToRgb(above)), 0);
    EXPECT_EQ(p.Count(ToRgb(below)), 0);
}

TEST_F(CaptureScene, WideScreenIsReadInsideTheScreenAndTheRestOfTheSquareIsBlack) {
    struct Case {
        int width, height, blackTop, blackBottom;
    };
    // y = height / 2 - width / 2 rows above the screen, the rest below it.
    const Case cases[] = {{200, 100, 50, 50}, {201, 100, 50, 51}, {300, 101, 100, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Removes the previous case's camera, canvas and capturer, so that just one set is at
        // work.
        engine.scene().Clear();
        Build({static_cast<float>(c.width), static_cast<float>(c.height)});
        const Promise<std::string> done = CaptureAndWait();
        ASSERT_TRUE(done.IsResolved()) << done.error();
        const Picture p = ReadPng(path);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.width);
        const Rgb black{0, 0, 0};
        for (int y = 0; y < p.height; ++y) {
            // In the 201 x 100 case rows 50 to 149 show the background and the others are black.
            const bool onScreen = y >= c.blackTop && y < c.width - c.blackBottom;
            ASSERT_EQ(p.CountInRow(y, onScreen ? ToRgb(kBackground) : black), c.width)
                << "row " << y;
        }
    }
}

TEST_F(CaptureScene, ReplacesTheOldPictureInPlaceAndLeavesNothingElse) {
    Build({64, 128});
    { std::ofstream(path) << "an older picture"; }
    // The first round replaces a file that is not a picture, the second a picture from the round
    // before. The old text would read back with a width of 0.
    for (int i = 0; i < 2; ++i) {
        const Promise<std::string> done = CaptureAndWait();
        ASSERT_TRUE(done.IsResolved()) << done.error();
        EXPECT_EQ(ReadPng(path).width, 64);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // The whole folder is listed so that a temporary file left over from the writing would show up
    // as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"screenshot.png"});
}

// A renderer that draws but cannot read its frames back.
class DrawOnlyBackend final : public bv::RenderBackend {
  public:
    void SetAtlas(const bv::SpriteAtlas&) override {}
    void Render(const bv::DrawList&) override {}
};

TEST_F(CaptureScene, CapturesThatCannotBeTakenRejectAndWriteNothing) {
    Build({64, 128});
    bv::GameObject* overlay = engine.scene().CreateObject("Overlay", &canvas->transform());
    overlay->SetActive(false);
    // The overlay starts inactive and is handed to the capturer so that the test can see it put
    // away again after a failure.
    capture->screenShot = overlay->ref();
    {
        DrawOnlyBackend drawOnly;
        bv::RenderSystem second(engine, drawOnly, bv::GameSprites());  // now the current renderer
        const Promise<std::string> done = CaptureAndWait();
        ASSERT_TRUE(done.IsRejected());
        EXPECT_NE(done.error().find("could not read the screen"), std::string::npos)
            << done.error();
        EXPECT_FALSE(overlay->activeSelf());
    }
    bv::Paths::SetPersistentDataPath("");
    const Promise<std::string> noFolder = CaptureAndWait();
    ASSERT_TRUE(noFolder.IsRejected());
    EXPECT_NE(noFolder.error().find("no data folder"), std::string::npos) << noFolder.error();
    EXPECT_FALSE(fs::exists(path));
    // With no folder set, the file name alone could end up at the root of the file system, so that
    // place is checked too.
    EXPECT_FALSE(fs::exists("/screenshot.png"));
}

TEST_F(CaptureScene, ACaptureStoppedBeforeItReadTheFrameRejectsAndHidesTheOverlay) {
    Build({64, 128});
    bv::GameObject* overlay =
        engine.scene().CreateObject("Overlay", &capture->gameObject().transform());
    overlay->SetActive(false);
    capture->screenShot = overlay->ref();
    const Promise<std::string> done = capture->CaptureScreen();
    EXPECT_TRUE(overlay->activeSelf());
    // No frame has run since the request, so the picture is not read yet. The promise must be
    // rejected within this call, as no later frame is run to settle it.
    capture->gameObject().SetActive(false);
    EXPECT_TRUE(done.IsRejected());
    EXPECT_FALSE(overlay->activeSelf());
    // And an inactive capturer says so instead of never answering.
    EXPECT_TRUE(capture->CaptureScreen().IsRejected());
}

// The real game, headless, saved in a temporary folder, at level 7.
class GameCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        bv::Device::ResetToDefaults();
        bv::Device::SetShareSheet(&sheet);
        path = (dir / "screenshot.png").string();
        bv::GameHost::Config config;
        config.dataDir = dir.string();
        host = std::make_unique<bv::GameHost>(config);
        // The saved values go into the store before Boot, so that the game starts with them.
        host->store().SetInt(bv::GameManager::InitKey, 1);
        host->store().SetInt(bv::GameManager::LevelKey, 7);
        host->Boot();
        host->RunFor(2.0);
        // Added after the boot, so `logs` holds just what the test causes. Each entry is the kind,
        // a space and the text, such as "warning Nothing was shared: ...".
        logId = bv::Log::AddCallback([this](bv::LogKind kind, std::string_view text) {
            logs.emplace_back(bv::LogKindName(kind) + std::string(" ") + std::string(text));
        });
    }
    void TearDown() override {
        // The callback captures `this` and must be gone before the fixture is. The host is
        // destroyed next, while the share sheet and data folder it was using are still set.
        bv::Log::RemoveCallback(logId);
        host.reset();
        bv::Device::ResetToDefaults();
        bv::Paths::SetPersistentDataPath("");
    }
    void Frame() { host->Frame(bv::FrameNanos(60)); }
    bool Logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    bool LoggedStarting(const std::string& start) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
    // The cast is unchecked and holds only as long as the host draws with a NullRenderBackend.
    auto& nullBackend() { return static_cast<bv::NullRenderBackend&>(host->render().backend()); }

    // Declared before `host`, so the sheet that the device points to outlives the game.
    bv::LogShareSheet sheet;
    bv::test::TempDir temp;
    fs::path dir{temp.path()};
    std::string path;
    std::unique_ptr<bv::GameHost> host;
    int logId = 0;
    std::vector<std::string> logs;
};

TEST_F(GameCapture, ZeroKeyWritesThePictureWithTheLevelLabelAndLogsTheFolder) {
    ScreenCapture* capture = ScreenCapture::Instance.Get();
    ASSERT_NE(capture, nullptr);
    bv::Text* label = capture->levelText.Get();
    bv::GameObject* overlay = capture->screenShot.Get();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(overlay, nullptr);
    const Rgb labelColour = ToRgb(label->color);

    // One frame is enough for the key to be handled, the label filled in, the screen read and the
    // overlay hidden again. Only the file takes longer.
    host->engine().input().PressKey(bv::Key::Zero);
    Frame();
    EXPECT_EQ(label->text, "LEVEL 7");
    EXPECT_FALSE(overlay->activeSelf()) << "the overlay is up for the captured frame only";
    EXPECT_TRUE(Logged("log " + dir.string()));
    // The finished file is renamed into place, so once it exists it can be read whole.
    FramesUntil([this] { Frame(); }, [&] { return fs::exists(path); });

    const Picture p = ReadPng(path);
    ASSERT_EQ(p.width, 1080);
    ASSERT_EQ(p.height, 1080);
    EXPECT_EQ(p.colourType, 2);
    EXPECT_GT(p.DistinctColours(), 3u) << "a real picture, not a blank one";
    // The same square of a frame without the overlay: the label's colour is
    // in the picture because the label was drawn into it.
    std::vector<std::uint8_t> later(1080 * 1080 * 3);
    // y = 420 is the capture square of a 1080 x 1920 screen. The frame read is the latest one,
    // drawn after the overlay was put away.
    ASSERT_TRUE(nullBackend().ReadPixels(0, 420, 1080, 1080, later));
    Picture without{1080, 1080, 2, {}};
    const auto* rgb = reinterpret_cast<const Rgb*>(later.data());
    without.pixels.assign(rgb, rgb + 1080 * 1080);
    // The menu may use the label's colour too, so its presence alone proves nothing. The picture
    // must hold over 10000 more such pixels, a little under 1% of its 1,166,400.
    EXPECT_GT(p.Count(labelColour), without.Count(labelColour) + 10000);
    EXPECT_EQ(sheet.shareCount(), 0) << "the developer key shares nothing";
}

// What is shared is a card of its own over the whole square (never a slice of
// the screen that was up): the level, the run's score once there is one, and
// the chosen vehicle.
TEST_F(GameCapture, ThePictureIsACardWithTheLevelTheScoreAndTheChosenVehicle) {
    ScreenCapture* capture = ScreenCapture::Instance.Get();
    ASSERT_NE(capture, nullptr);
    bv::Text* score = capture->scoreText.Get();
    bv::Image* vehicle = capture->vehicleImage.Get();
    ASSERT_NE(score, nullptr);
    ASSERT_NE(vehicle, nullptr);
    bv::GameManager& gm = *bv::GameManager::Instance;
    gm.SetPlayer(bv::EnumPlayer::Jet);

    host->engine().input().PressKey(bv::Key::Zero);
    Frame();
    EXPECT_FALSE(score->gameObject().activeSelf()) << "no score on the menu";
    EXPECT_EQ(vehicle->sprite.name, "VehicleJet");
    FramesUntil([this] { Frame(); }, [&] { return fs::exists(path); });
    const Picture p = ReadPng(path);
    // Four pixels in from each edge: 1075 is 1080 - 1 - 4.
    const Rgb card = p.At(4, 4);
    EXPECT_EQ(p.At(1075, 4), card);  // the card's colour in every corner
    EXPECT_EQ(p.At(4, 1075), card);
    EXPECT_EQ(p.At(1075, 1075), card);
    EXPECT_GT(p.Count(card), 1080 * 1080 / 2);
    fs::remove(path);

    // The card is filled in anew for each picture: the score, hidden the first time, now appears
    // with the three points.
    for (int i = 0; i < 3; ++i) {
        gm.Score();
    }
    host->engine().input().PressKey(bv::Key::Zero);
    Frame();
    EXPECT_TRUE(score->gameObject().activeSelf());
    EXPECT_EQ(score->text, "SCORE 3");
}

TEST_F(GameCapture, ShareOpensTheSheetWithThePictureOnceItIsWritten) {
    // Two requests before any frame has run: each must lead to a sheet of its own, neither dropped
    // nor merged.
    bv::GameManager::Instance->Share();
    bv::GameManager::Instance->Share();
    Frame();
    EXPECT_EQ(sheet.shareCount(), 0) << "the sheet waits for the file";
    FramesUntil([this] { Frame(); }, [&] { return sheet.shareCount() == 2; });
    ASSERT_EQ(sheet.shareCount(), 2);
    const bv::ShareContent expected{
        path, "Can you beat me?", "Can you beat me?",
        std::string("Install Brevanto and beat my score! [") + bv::build::kShareUrl + "]"};
    EXPECT_EQ(*sheet.last(), expected);
    EXPECT_EQ(ReadPng(path).width, 1080);
}

TEST_F(GameCapture, AFailedWriteRejectsAndOpensNoShareSheet) {
    fs::create_directories(path);  // nothing can be renamed over a folder
    const Promise<std::string> direct = ScreenCapture::Instance->CaptureScreen();
    bv::GameManager::Instance->Share();
    FramesUntil(
        [this] { Frame(); },
        [&] { return !direct.IsPending() && LoggedStarting("warning Nothing was shared: "); });
    EXPECT_TRUE(direct.IsRejected());
    EXPECT_NE(direct.error().find(path), std::string::npos) << direct.error();
    EXPECT_TRUE(LoggedStarting("warning Nothing was shared: "));
    // Gives a sheet that opens late the chance to show up before the count is checked.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(sheet.shareCount(), 0);
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(GameCapture, FramesGoOnWhileThePictureIsEncoded) {
    const Promise<std::string> done = ScreenCapture::Instance->CaptureScreen();
    Frame();  // the frame that is read
    // Taken after the frame that is read, so the count below covers just the frames run during the
    // encoding.
    const std::int64_t before = host->engine().clock().frameCount;
    // A full frame's PNG takes the encoder far longer than a headless frame:
    // frames complete while its file does not exist yet.
    const int framesWhileEncoding =
        FramesUntil([this] { Frame(); }, [&] { return fs::exists(path); });
    // FramesUntil checks before it runs a frame, so at least 1 means the file was not there yet
    // when the reading frame returned.
    EXPECT_GE(framesWhileEncoding, 1);
    EXPECT_EQ(host->engine().clock().frameCount, before + framesWhileEncoding);
    // The file can appear before the promise settles, so more frames are run for the promise.
    FramesUntil([this] { Frame(); }, [&] { return !done.IsPending(); });
    EXPECT_TRUE(done.IsResolved()) << done.error();
}

}  // namespace
