#include "app/desktop/WindowProgram.h"

#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/GameHost.h"
#include "app/Letterbox.h"
#include "app/LogPrinter.h"
#include "app/desktop/ControllerRumble.h"
#include "app/desktop/DebugConsolePanel.h"
#include "app/desktop/FirstFrameMark.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/GameWindow.h"
#include "app/desktop/SdlClipboard.h"
#include "app/desktop/WindowEvents.h"
#include "content/Sprites.h"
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
#include "platform/text/FontAtlas.h"
#include "platform/text/TextMetrics.h"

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

// The window with what draws into it: the GL renderer, the font it takes
// and the debug console over the game. Destroyed in reverse: the console
// and the renderer while the GL context lives.
struct OpenedDisplay {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<FontAtlas> font;
    std::unique_ptr<GlRenderBackend> backend;
    std::unique_ptr<DebugConsolePanel> console;  // none where the GL cannot carry it
};

// Opens the display `options` ask for; on failure says why and sets the
// exit status.
std::optional<OpenedDisplay> OpenDisplay(const Options& options, int& status) {
    // The slow CPU work of start-up runs while SDL and the GL driver start.
    auto fontBake = std::async(std::launch::async, [] {
        std::string error;
        auto font = FontAtlas::BakeEmbedded(error);
        return std::make_pair(std::move(font), error);
    });
    auto spriteBake = std::async(std::launch::async, [] { return &GameSprites(); });

    OpenedDisplay display;
    GameWindow::Config config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    std::string error;
    display.window = GameWindow::Open(config, error);
    auto [font, fontError] = fontBake.get();
    display.font = std::move(font);
    spriteBake.wait();  // the host's renderer takes the built-in sprites
    status = 1;
    if (!display.window) {
        std::fprintf(stderr, "brevanto: %s\n", error.c_str());
        return std::nullopt;
    }
    if (!display.font) {
        std::fprintf(stderr, "brevanto: %s\n", fontError.c_str());
        return std::nullopt;
    }
    display.backend = GlRenderBackend::Create(&GameWindow::GetProcAddress, *display.font, error);
    if (!display.backend) {
        std::fprintf(stderr, "brevanto: the renderer did not start: %s\n", error.c_str());
        return std::nullopt;
    }
    const GlApi& gl = display.backend->api();
    // A fullscreen window is the screen's size; the size asked for is the
    // one it has once it leaves fullscreen.
    int frameWidth = options.width, frameHeight = options.height;
    if (!options.fullscreen) {
        display.window->DrawableSize(frameWidth, frameHeight);
    }
    const std::string problem =
        FrameSizeProblem(frameWidth, frameHeight, gl.maxFrameWidth, gl.maxFrameHeight, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "brevanto: %s\n", problem.c_str());
        status = 2;
        return std::nullopt;
    }
    if (!options.quiet) {
        std::fprintf(stderr, "brevanto: %s (%s, %s)\n", display.window->profileName(),
                     gl.version.c_str(), gl.renderer.c_str());
    }
    std::string consoleWhy;
    display.console = DebugConsolePanel::Create(*display.window, gl, consoleWhy);
    if (!display.console && !options.quiet) {
        std::fprintf(stderr, "brevanto: %s\n", consoleWhy.c_str());
    }
    status = 0;
    return display;
}

// The frames of the window, one `Step` at a time, until the program is to
// end: a quit asked for, the frame count reached, the screenshot taken.
class WindowLoop {
  public:
    WindowLoop(const Options& options, OpenedDisplay& display, Output& output, WindowEvents& events,
               Engine& engine, WindowContext& context)
        : _options(options),
          _display(display),
          _output(output),
          _events(events),
          _engine(engine),
          _context(context),
          _screenshotAt(options.screenshotAfter ? SecondsToNanos(*options.screenshotAfter) : -1),
          _markFirstFrame(FirstFrameMarkWanted()) {}

    // One frame of the window: input, the engine's frame, the picture shown,
    // the pause until the next frame is due. False (and from then on nothing
    // more runs) once the program is to end.
    bool Step(std::int64_t delta) {
        if (_ended || _context.quitRequested || Device::QuitRequested() || FramesDone()) {
            return End();
        }
        const WindowEvents::Result input = _events.Pump(_output.viewport(), _output.screen());
        if (input.quit) {
            return End();
        }
        if (input.focusLost && _context.onFocusLost) {
            _context.onFocusLost();
        }
        _output.Update();
        _engine.Frame(delta);
        ++_frames;
        if (_frames == 1 && !_display.backend->ReadsAtlasPixels()) {
            ReleaseGameSpritePixels();  // the texture has them
        }
        if (_screenshotAt >= 0 && _engine.clock().unscaledNow >= _screenshotAt) {
            _status = WriteScreenshot(*_display.backend, _options.screenshotFile) ? 0 : 1;
            return End();
        }
        if (_display.console) {
            _display.console->Draw();  // over the game, after any capture of the game's frame
        }
        _display.window->Swap();
        if (_markFirstFrame && _frames == 1) {
            _display.backend->Finish();
            WriteFirstFrameMark();
        }
        if (FramesDone()) {
            return End();  // no wait for a frame that will not come
        }
        if (_display.window->minimized()) {
            // Nobody sees the frames: do not spin a core drawing them.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!_options.noFrameCap) {
            const int target = _engine.clock().targetFrameRate;
            _pacer.Wait(target > 0 ? target : kDefaultFrameRate);
        }
        return true;
    }

    // Steps at the pacer's pace until the loop ends.
    void Run() {
        while (Step(_pacer.NextDelta())) {
        }
    }

    // The exit status: a failed screenshot's, or the one a quit asked for.
    int status() const { return _context.quitRequested ? _context.exitStatus : _status; }

  private:
    bool FramesDone() const { return _options.frames && _frames >= *_options.frames; }
    bool End() {
        _ended = true;
        return false;
    }

    const Options& _options;
    OpenedDisplay& _display;
    Output& _output;
    WindowEvents& _events;
    Engine& _engine;
    WindowContext& _context;
    FramePacer _pacer;
    const std::int64_t _screenshotAt;  // unscaled nanoseconds; -1 for none
    const bool _markFirstFrame;
    long _frames = 0;
    bool _ended = false;
    int _status = 0;
};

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
    int status = 0;
    std::optional<OpenedDisplay> display = OpenDisplay(options, status);
    if (!display) {
        return status;
    }
    TextMetrics::SetCurrent(display->font.get());
    {
        std::optional<LogPrinter> log;
        if (!options.quiet) {
            log.emplace(stdout);
        }
        Output output(*display->window, *display->backend);
        output.Update();
        GameHost::Config hostConfig;
        hostConfig.dataDir = options.dataDir ? *options.dataDir : Paths::DefaultDataPath();
        hostConfig.seed = options.seed;
        hostConfig.backend = display->backend.get();
        hostConfig.headlessAudio = false;
        GameHost host(hostConfig);
        Engine& engine = host.engine();
        SdlAudioDevice audio(host.mixer());
        audio.Open();
        ControllerRumble rumble;
        WindowEvents events(*display->window, engine.input(), &rumble);
        if (DebugConsolePanel* console = display->console.get()) {
            events.SetFilter([console](const SDL_Event& e) { return console->Handle(e); });
        }

        SdlClipboard clipboard;
        XdgUrlOpener urls;
        Device::SetClipboard(&clipboard);
        Device::SetVibrator(&rumble);
        Device::SetUrlOpener(&urls);
        Device::ClearQuitRequest();

        WindowContext context(host, options);
        WindowLoop loop(options, *display, output, events, engine, context);
        context.step = [&loop](std::int64_t delta) { return loop.Step(delta); };
        if (setup) {
            setup(context);
        }
        if (context.drive) {
            context.drive();
        } else {
            loop.Run();
        }
        status = loop.status();
        // The sound thread stops before the mixer it reads goes with the host.
        audio.Close();
        context.onFocusLost = {};
        context.drive = {};
        context.step = {};
        Device::ResetToDefaults();
    }
    TextMetrics::SetCurrent(nullptr);
    display->console.reset();  // while the GL context lives
    return status;
}

}  // namespace bv
