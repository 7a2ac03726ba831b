#include "app/WindowProgram.h"

#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/ControllerRumble.h"
#include "app/DebugConsolePanel.h"
#include "app/FramePacer.h"
#include "app/GameHost.h"
#include "app/GameWindow.h"
#include "app/Letterbox.h"
#include "app/LogPrinter.h"
#include "app/SdlClipboard.h"
#include "app/WindowEvents.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/device/Device.h"
#include "platform/device/FileWriter.h"
#include "platform/device/Paths.h"
#include "platform/device/PngWriter.h"
#include "platform/device/XdgUrlOpener.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextMetrics.h"

namespace bv {
namespace {

constexpr int kDefaultFrameRate = 60;

// Puts the game's screen into the window's drawable: the letterboxed viewport
// becomes the screen every camera and canvas lays itself out for.
class Output {
  public:
    Output(GameWindow& window, GlRenderBackend& backend) : _window(window), _backend(backend) {}

    void Update() {
        int w = 0, h = 0;
        _window.DrawableSize(w, h);
        const PixelRect viewport = Letterbox::Fit(w, h);
        _backend.SetOutput(w, h, viewport);
        if (!viewport.IsEmpty()) {
            // A minimised window keeps the last real size: the game's layout
            // does not collapse while nobody can see it.
            _screen = {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
            Camera::SetScreenSize(_screen);
        }
        _viewport = viewport;
    }
    const PixelRect& viewport() const { return _viewport; }
    Vec2 screen() const { return _screen; }

  private:
    GameWindow& _window;
    GlRenderBackend& _backend;
    PixelRect _viewport;
    Vec2 _screen{1080, 1920};
};

// The program ends right after, so the encoding may hold up this last frame.
bool WriteScreenshot(GlRenderBackend& backend, const std::string& path) {
    std::vector<std::uint8_t> rgb, png;
    int w = 0, h = 0;
    std::string error;
    if (!backend.ReadFrame(rgb, w, h)) {
        error = "there is no frame to capture";
    } else if (!PngWriter::EncodeRgb(w, h, rgb.data(), png)) {
        error = "the frame could not be encoded";
    } else if (FileWriter::WriteAtomically(path, png.data(), png.size(), &error)) {
        return true;
    }
    std::fprintf(stderr, "brevanto: screenshot failed: %s\n", error.c_str());
    return false;
}

}  // namespace

std::string FrameSizeProblem(int frameWidth, int frameHeight, int maxWidth, int maxHeight,
                             const Options& options) {
    if (frameWidth <= maxWidth && frameHeight <= maxHeight) {
        return "";
    }
    const std::string asked = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::string message = "--size " + asked + " is larger than this GL can draw: at most " +
                          std::to_string(maxWidth) + "x" + std::to_string(maxHeight) + " pixels";
    if (frameWidth != options.width || frameHeight != options.height) {
        message += " (the window's frame is " + std::to_string(frameWidth) + "x" +
                   std::to_string(frameHeight) + " pixels on this screen)";
    }
    return message;
}

int RunWindow(const Options& options, const SceneSetup& setup) {
    // The slow CPU work of start-up runs while SDL and the GL driver start.
    auto fontBake = std::async(std::launch::async, [] {
        std::string error;
        auto font = FontAtlas::BakeEmbedded(error);
        return std::make_pair(std::move(font), error);
    });
    auto spriteBake = std::async(std::launch::async, [] { return &SpriteLibrary::Builtin(); });

    GameWindow::Config config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::Open(config, error);
    auto [font, fontError] = fontBake.get();
    spriteBake.wait();  // the host's renderer takes the built-in sprites
    if (!window) {
        std::fprintf(stderr, "brevanto: %s\n", error.c_str());
        return 1;
    }
    if (!font) {
        std::fprintf(stderr, "brevanto: %s\n", fontError.c_str());
        return 1;
    }
    std::unique_ptr<GlRenderBackend> backend =
        GlRenderBackend::Create(&GameWindow::GetProcAddress, *font, error);
    if (!backend) {
        std::fprintf(stderr, "brevanto: the renderer did not start: %s\n", error.c_str());
        return 1;
    }
    {
        // A fullscreen window is the screen's size; the size asked for is
        // the one it has once it leaves fullscreen.
        int frameWidth = options.width, frameHeight = options.height;
        if (!options.fullscreen) {
            window->DrawableSize(frameWidth, frameHeight);
        }
        const GlApi& gl = backend->api();
        const std::string problem =
            FrameSizeProblem(frameWidth, frameHeight, gl.maxFrameWidth, gl.maxFrameHeight, options);
        if (!problem.empty()) {
            std::fprintf(stderr, "brevanto: %s\n", problem.c_str());
            return 2;
        }
    }
    if (!options.quiet) {
        std::fprintf(stderr, "brevanto: %s (%s, %s)\n", window->profileName(),
                     backend->api().version.c_str(), backend->api().renderer.c_str());
    }
    std::string consoleWhy;
    std::unique_ptr<DebugConsolePanel> console =
        DebugConsolePanel::Create(*window, backend->api(), consoleWhy);
    if (!console && !options.quiet) {
        std::fprintf(stderr, "brevanto: %s\n", consoleWhy.c_str());
    }
    TextMetrics::SetCurrent(font.get());

    int status = 0;
    {
        std::optional<LogPrinter> log;
        if (!options.quiet) {
            log.emplace(stdout);
        }
        Output output(*window, *backend);
        output.Update();
        GameHost::Config hostConfig;
        hostConfig.dataDir = options.dataDir ? *options.dataDir : Paths::DefaultDataPath();
        hostConfig.seed = options.seed;
        hostConfig.backend = backend.get();
        hostConfig.headlessAudio = false;
        GameHost host(hostConfig);
        Engine& engine = host.engine();
        SdlAudioDevice audio(host.mixer());
        audio.Open();
        ControllerRumble rumble;
        WindowEvents events(*window, engine.input(), &rumble);
        if (console) {
            events.SetFilter([&console](const SDL_Event& e) { return console->Handle(e); });
        }

        SdlClipboard clipboard;
        XdgUrlOpener urls;
        Device::SetClipboard(&clipboard);
        Device::SetVibrator(&rumble);
        Device::SetUrlOpener(&urls);
        Device::ClearQuitRequest();

        WindowContext context(host, options);
        FramePacer pacer;
        long frames = 0;
        bool ended = false;
        const std::int64_t screenshotAt =
            options.screenshotAfter ? SecondsToNanos(*options.screenshotAfter) : -1;
        // One frame of the window: input, the engine's frame, the picture
        // shown, the pause until the next frame is due. False (and from then
        // on nothing more runs) once the program is to end.
        auto step = [&](std::int64_t delta) {
            if (ended || context.quitRequested || Device::QuitRequested() ||
                (options.frames && frames >= *options.frames)) {
                ended = true;
                return false;
            }
            const WindowEvents::Result input = events.Pump(output.viewport(), output.screen());
            if (input.quit) {
                ended = true;
                return false;
            }
            if (input.focusLost && context.onFocusLost) {
                context.onFocusLost();
            }
            output.Update();
            engine.Frame(delta);
            ++frames;
            if (screenshotAt >= 0 && engine.clock().unscaledNow >= screenshotAt) {
                status = WriteScreenshot(*backend, options.screenshotFile) ? 0 : 1;
                ended = true;
                return false;
            }
            if (console) {
                console->Draw();  // over the game, after any capture of the game's frame
            }
            window->Swap();
            if (options.frames && frames >= *options.frames) {
                ended = true;  // no wait for a frame that will not come
                return false;
            }
            if (window->minimized()) {
                // Nobody sees the frames: do not spin a core drawing them.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!options.noFrameCap) {
                const int target = engine.clock().targetFrameRate;
                pacer.Wait(target > 0 ? target : kDefaultFrameRate);
            }
            return true;
        };
        context.step = [&step](std::int64_t delta) { return step(delta); };

        if (setup) {
            setup(context);
        }
        if (context.drive) {
            context.drive();
        } else {
            while (step(pacer.NextDelta())) {
            }
        }
        if (context.quitRequested) {
            status = context.exitStatus;
        }
        // The sound thread stops before the mixer it reads goes with the host.
        audio.Close();
        context.onFocusLost = {};
        context.drive = {};
        context.step = {};
        Device::ResetToDefaults();
    }
    TextMetrics::SetCurrent(nullptr);
    console.reset();  // while the GL context lives
    return status;
}

}  // namespace bv
