/*
 * Runs the game inside a web page. StartInBrowser opens the storage, whose callback creates the
 * one BrowserGame, starts it and gives its Frame to the browser's main loop. Between frames, the
 * event callbacks and the exported bv_ functions pass taps, keys and text to the engine's Input;
 * Frame then fits the canvas, advances the game and lines up the page's text box. The exported
 * functions reach the game through gGame, which stays null until Start has succeeded.
 */
#include "app/web/BrowserProgram.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FocusPause.h"
#include "app/GameHost.h"
#include "app/Letterbox.h"
#include "app/LogPrinter.h"
#include "app/headless/GameState.h"
#include "app/headless/Json.h"
#include "app/headless/Replay.h"
#include "app/web/BrowserAudio.h"
#include "app/web/BrowserDevice.h"
#include "app/web/BrowserStorage.h"
#include "app/web/RenderScale.h"
#include "app/web/TextMirror.h"
#include "app/web/TouchTaps.h"
#include "content/Sprites.h"
#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/text/FontAtlas.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"
#include "ui/panels/FeedbackController.h"

namespace {

// clang-format off
EM_JS(void, bv_page_console, (int kind, const char* line), {
    const text = UTF8ToString(line);
    if (kind === 2) console.error(text);
    else if (kind === 1) console.warn(text);
    else console.log(text);
});

// The loading element is hidden only in the "running" state, so after a failure it stays up and
// shows the note. A null note leaves its text as it was.
EM_JS(void, bv_page_state, (const char* state, const char* note), {
    document.body.dataset.state = UTF8ToString(state);
    const loading = document.getElementById("loading");
    if (!loading) return;
    if (note) loading.textContent = UTF8ToString(note);
    loading.hidden = UTF8ToString(state) === "running";
});

// Publishes the figures on window.brevanto for scripts of the page. firstFrameMs is written only
// when `firstFrame` is set, in milliseconds since the page began to load.
EM_JS(void, bv_page_frame, (int frames, double scale, int firstFrame, int savesData), {
    const page = window.brevanto || (window.brevanto = {});
    page.frames = frames;
    page.renderScale = scale;
    page.savesData = savesData !== 0;
    if (firstFrame) page.firstFrameMs = performance.now();
});

// A phone may take the GPU from a page (another app needs it, the page was
// long in the background): every texture and program is gone. The page then
// stores what was written and starts the game afresh once the context can
// come back, rather than show a black canvas for ever.
EM_JS(void, bv_page_watch_context, (), {
    const canvas = document.getElementById("canvas");
    canvas.addEventListener("webglcontextlost", (event) => {
        event.preventDefault();
        _bv_context_lost();
    });
    canvas.addEventListener("webglcontextrestored", () => {
        const storage = Module.brevantoStorage;
        const synced = storage ? (storage.sync(), storage.synced()) : Promise.resolve();
        synced.then(() => location.reload());
    });
});

// The page address's query parameter `name`, in memory the caller frees;
// null when it is not there.
EM_JS(char*, bv_page_query, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const at = _malloc(size);
    stringToUTF8(value, at, size);
    return at;
});

// The run in the page address's "#run=RECORD" fragment (a shared run to
// race), in memory the caller frees; null when there is none.
EM_JS(char*, bv_page_run, (), {
    const hash = location.hash;
    const at = hash.indexOf("#run=");
    if (at < 0) return 0;
    const value = hash.substring(at + 5);
    const size = lengthBytesUTF8(value) + 1;
    const to = _malloc(size);
    stringToUTF8(value, to, size);
    return to;
});

// The text box over the focused field: transparent (the game draws the
// field), at least 16 CSS pixels high so that a phone does not zoom to it.
EM_JS(void, bv_text_show, (double x, double y, double w, double h), {
    const box = document.getElementById("text-input");
    if (!box) return;
    if (!box.dataset.wired) {
        // The mark keeps later calls from adding the listener again, which would report each edit
        // twice. The listener frees its copy of the text right after the call, so bv_text_changed
        // must not keep the pointer.
        box.dataset.wired = "1";
        box.addEventListener("input", () => {
            const value = box.value;
            const size = lengthBytesUTF8(value) + 1;
            const at = _malloc(size);
            stringToUTF8(value, at, size);
            _bv_text_changed(at);
            _free(at);
        });
    }
    box.style.left = x + "px";
    box.style.top = y + "px";
    box.style.width = Math.max(w, 16) + "px";
    box.style.height = Math.max(h, 16) + "px";
    box.style.fontSize = Math.max(16, Math.round(h * 0.6)) + "px";
    box.hidden = false;
});

// Setting the value from a script raises no input event, so this text does not come back through
// bv_text_changed.
EM_JS(void, bv_text_set, (const char* value), {
    const box = document.getElementById("text-input");
    if (box) box.value = UTF8ToString(value);
});

// Focuses the box when the page may raise a keyboard (the player's touch or
// key is fresh), or when `always` (inside the player's own event).
EM_JS(void, bv_text_focus, (int always), {
    const box = document.getElementById("text-input");
    if (!box || box.hidden || document.activeElement === box) return;
    const activation = navigator.userActivation;
    if (always || !activation || activation.isActive) box.focus({preventScroll: true});
});

// Losing the focus lets a phone put its keyboard away. The value is emptied so that the old text
// is not there when the box is next shown.
EM_JS(void, bv_text_hide, (), {
    const box = document.getElementById("text-input");
    if (!box) return;
    if (document.activeElement === box) box.blur();
    box.hidden = true;
    box.value = "";
});
// clang-format on

constexpr const char* kCanvas = "#canvas";
// A frame longer than this is a stall or a page in the background, not time
// the player saw: the game moves on by this much at most.
constexpr double kLongestFrameMs = 250;

}  // namespace

namespace bv {
namespace {

class BrowserGame;
// Set once Start has succeeded and not cleared after that. The exported functions test it, since
// the page may call them earlier.
BrowserGame* gGame = nullptr;

// Two opposite corners; SyncTextBox keeps the text box's place in one, in CSS pixels.
struct Rect2 {
    Vec2 min, max;
};

// The game in the page, from its first frame for as long as the page lives.
class BrowserGame {
  public:
    // On false, `error` says why and the object must not be given to the main loop: Frame uses
    // `_host` and `_backend` without testing them.
    bool Start(BrowserStorage::State storage, std::string& error);
    void Frame();

    // An empty object stands for a game whose host is not made yet.
    std::string Dump() { return _host ? GameStateJson(*_host) : "{}"; }
    std::string Controls();
    void PressKey(Key key) {
        if (_host) {
            _host->engine().input().PressKey(key);
        }
    }
    void BoxChanged(const char* value);
    // Until the page reloads the game does not run: nothing can be drawn.
    void LoseContext() { _contextLost = true; }

  private:
    bool OpenGl(std::string& error);
    void FitCanvas();
    void Listen();
    // The "#run=" fragment of the address, read before the game starts.
    void ReadSharedRun();
    // Gives the game the shared run to race once its menu is up.
    void HandRaceOver();
    void TapAt(float cssX, float cssY);
    void LoseFocus();
    void SyncTextBox(bool insideEvent);
    Vec2 ScreenToCss(Vec2 screen) const;

    static EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL OnTouchEnd(int, const EmscriptenTouchEvent* e, void* self);
    // Taking the event keeps the browser from scrolling or zooming as the finger moves.
    static EM_BOOL OnTouchMove(int, const EmscriptenTouchEvent*, void*) { return EM_TRUE; }
    static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent* e, void* self);

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    // The order of these members matters, as they are destroyed from the last to the first: the
    // audio goes before the host whose mixer it refers to, and the host before the store, backend
    // and font it works with.
    std::unique_ptr<FontAtlas> _font;
    std::unique_ptr<GlRenderBackend> _backend;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<GameHost> _host;
    std::unique_ptr<BrowserAudio> _audio;
    // A shared run from the address, raced once the menu is up.
    struct SharedRun {
        RunRecord record;
        // The replayed path of `record`, worked out before the page's game starts.
        std::vector<GhostPose> path;
    };
    // Empty when the address held no usable run, and again once the run has been handed over.
    std::optional<SharedRun> _race;
    BrowserClipboard _clipboard;
    BrowserUrlOpener _urls;
    BrowserVibrator _vibrator;
    BrowserShareSheet _share;
    int _logCallback = 0;

    RenderScale _scale;
    TouchTaps _touches;
    TextMirror _mirror;
    // The field the text box stands for, null while the box is hidden. It is only compared, not
    // read through, so a field that has since gone does no harm here.
    const InputField* _textField = nullptr;
    Rect2 _textArea;
    bool _savesData = false;
    bool _contextLost = false;

    double _cssWidth = 0, _cssHeight = 0;
    // The canvas's drawing size, which differs from its CSS size by the pixel ratio and the render
    // scale.
    int _backingWidth = 0, _backingHeight = 0;
    PixelRect _viewport;
    // The viewport's size as the game sees it. The starting value holds until FitCanvas finds a
    // viewport that is not empty.
    Vec2 _screen{1080, 1920};
    // Below zero means no frame has run yet, so the first interval counts as 0.
    double _lastFrameMs = -1;
    long _frames = 0;
};

// Makes the context, the font and the renderer, in that order: the renderer loads its GL functions
// from the current context and is given the font. Each failure returns false with `error` filled
// in.
bool BrowserGame::OpenGl(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The canvas is opaque, so alpha values left by the game's drawing do not let the page show
    // through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The browser may drop the picture once it is shown, so a frame cannot build on what the last
    // one drew.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    attributes.majorVersion = 2;
    _context = emscripten_webgl_create_context(kCanvas, &attributes);
    // A handle of zero or below means failure; WebGL 1 is then tried with the same attributes.
    if (_context <= 0) {
        attributes.majorVersion = 1;
        _context = emscripten_webgl_create_context(kCanvas, &attributes);
    }
    if (_context <= 0 ||
        emscripten_webgl_make_context_current(_context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "this browser offers no WebGL";
        return false;
    }
    _font = FontAtlas::BakeEmbedded(error);
    if (!_font) {
        return false;
    }
    GameSprites();  // the renderer takes the game's sprites
    _backend = GlRenderBackend::Create(&emscripten_webgl_get_proc_address, *_font, error);
    if (!_backend) {
        error = "the renderer did not start: " + error;
        return false;
    }
    // majorVersion still holds the version tried last, which is the one that worked.
    Log::Info("Web: WebGL " + std::to_string(attributes.majorVersion) + " context (" +
              _backend->api().version + ")");
    bv_page_watch_context();
    return true;
}

// Called on each running frame, so a resized page, a new pixel ratio or a new render scale is
// picked up without a resize listener.
void BrowserGame::FitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    _scale.SetPixelRatio(ratio);
    const GlApi& gl = _backend->api();
    const int width = RenderScale::BackingSide(cssWidth, ratio, _scale.scale(), gl.maxFrameWidth);
    const int height =
        RenderScale::BackingSide(cssHeight, ratio, _scale.scale(), gl.maxFrameHeight);
    _cssWidth = cssWidth;
    _cssHeight = cssHeight;
    // Setting a canvas's size clears it and makes a new drawing buffer even when the numbers are
    // the same, so it is done only on a change.
    if (width != _backingWidth || height != _backingHeight) {
        _backingWidth = width;
        _backingHeight = height;
        emscripten_set_canvas_element_size(kCanvas, width, height);
    }
    _viewport = Letterbox::Fit(_backingWidth, _backingHeight);
    _backend->SetOutput(_backingWidth, _backingHeight, _viewport);
    // A canvas without area keeps the last screen size, so that the camera is not given an empty
    // one.
    if (!_viewport.IsEmpty()) {
        _screen = {static_cast<float>(_viewport.width), static_cast<float>(_viewport.height)};
        Camera::SetScreenSize(_screen);
    }
}

// The page's query parameters, which stand for the command line's options:
// ?seed=N as --seed, ?feedback-url=URL as --feedback-url. A bad value is
// said in the log and left out; the game starts all the same.
void ReadQuery(GameHost::Config& config) {
    const auto query = [](const char* name) -> std::optional<std::string> {
        char* value = bv_page_query(name);
        if (!value) {
            return std::nullopt;
        }
        std::string text(value);
        // The page's script allocated the value with _malloc, so it is released here once copied.
        std::free(value);
        return text;
    };
    if (const std::optional<std::string> seed = query("seed")) {
        // Going through the command line's parser gives the page the same rules and error texts
        // for a seed as the --seed option.
        ParseResult parsed = ParseCommandLine({"--seed", *seed});
        if (parsed.error.empty()) {
            config.seed = parsed.options.seed;
        } else {
            Log::Warning("?seed=" + *seed + " is left out: " + parsed.error);
        }
    }
    if (const std::optional<std::string> url = query("feedback-url")) {
        // SetUrl itself stores an address it accepts, so nothing goes into `config`.
        if (const UrlCheck check = FeedbackController::SetUrl(*url); !check) {
            Log::Warning("?feedback-url is left out: " + check.error);
        }
    }
}

// Builds the game in order of need: log output, renderer, storage, host, sound, device services,
// listeners, and Boot last. Only a failed OpenGl stops it; a bad query value, a bad shared run or
// missing sound is logged and the game goes on.
bool BrowserGame::Start(BrowserStorage::State storage, std::string& error) {
    // Added first, so that messages from the steps below reach the console.
    _logCallback = Log::AddCallback([](LogKind kind, std::string_view message) {
        const std::string line = LogPrinter::FormatLine(kind, message);
        bv_page_console(static_cast<int>(kind), line.c_str());
    });
    if (!OpenGl(error)) {
        return false;
    }
    TextMetrics::SetCurrent(_font.get());
    FitCanvas();

    ReadSharedRun();
    GameHost::Config config;
    ReadQuery(config);
    const std::string& folder = Paths::PersistentDataPath();
    // Only what bv_page_frame tells the page; the store itself is chosen from `storage` on the
    // next line.
    _savesData = storage == BrowserStorage::State::Saves;
    _store = BrowserStorage::OpenStore(folder, storage);
    config.dataDir = folder;
    config.store = _store.get();
    config.backend = _backend.get();
    config.headlessAudio = false;
    // The context is made before the host so that the host can be set up at the page's own sample
    // rate. With 0 the config keeps its default rate.
    const int sampleRate = BrowserAudio::CreateContext();
    if (sampleRate > 0) {
        config.audioSampleRate = sampleRate;
    }
    _host = std::make_unique<GameHost>(config);
    if (sampleRate > 0) {
        // BrowserAudio refers to the host's mixer, so it can only be made after the host.
        _audio = std::make_unique<BrowserAudio>(_host->mixer());
        _audio->Open();
    } else {
        Log::Warning("Web: this browser has no Web Audio; the game plays without sound");
    }

    // Device gets plain pointers to members of this object, which works because a started game is
    // not deleted while the page lives.
    Device::SetClipboard(&_clipboard);
    Device::SetUrlOpener(&_urls);
    Device::SetVibrator(&_vibrator);
    Device::SetShareSheet(&_share);
    // Frame answers a quit request by reloading the page, so none may be left over when the first
    // frame comes.
    Device::ClearQuitRequest();
    // The callbacks use `_host` without testing it, so they are installed only now that it exists.
    Listen();
    _host->Boot();
    return true;
}

// Fills `_race` only when the run both decodes and replays. Otherwise the reason is logged and the
// game starts as if the address had no run.
void BrowserGame::ReadSharedRun() {
    char* run = bv_page_run();
    if (!run) {
        return;
    }
    const std::string text(run);
    std::free(run);
    const RunRecordResult read = DecodeRunRecordText(text);
    if (!read.record) {
        Log::Warning("#run= is left out: " + read.error);
        return;
    }
    // The ghost's path comes from a replay on a game of its own, over
    // before the page's game starts.
    std::vector<GhostPose> path = GhostPathOf(*read.record);
    if (path.empty()) {
        Log::Warning("#run= is left out: the game could not replay it");
        return;
    }
    _race = SharedRun{*read.record, std::move(path)};
}

// Frame calls this after each game frame for as long as `_race` holds a run. It returns without
// effect until the main menu is the top panel and is drawn, and no reset is under way.
void BrowserGame::HandRaceOver() {
    GameManager* gm = GameManager::Instance.Get();
    const UIManager* ui = UIManager::Instance();
    const UIPanelBehaviour* top = ui ? ui->GetLastPanelBehaviour() : nullptr;
    if (!gm || gm->IsResetting() || !top || top->enumUI != EnumUI::MainMenu ||
        !top->IsRendering()) {
        return;
    }
    // The path is moved out, so `_race` must be emptied next; that also ends the calls from Frame.
    gm->SetRace(_race->record, std::move(_race->path));
    _race.reset();
}

// Touches and mouse buttons are heard on the canvas alone, keys on the window because they go to
// whatever has the focus. `this` is handed over as a plain pointer, so the object has to outlive
// the listeners.
void BrowserGame::Listen() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &OnTouchStart);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &OnTouchEnd);
    // A touch the browser takes away is ended like a lifted one, so that `_touches` hears of it
    // too.
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &OnTouchEnd);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &OnTouchMove);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &OnMouseDown);
    emscripten_set_mouseup_callback(kCanvas, this, EM_FALSE, &OnMouseUp);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnKeyDown);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnBlur);
}

// Takes CSS pixels measured from the canvas's corner. WindowToScreen needs the CSS size, the
// drawing size and the viewport to find the game's point; where it gives none, the tap is dropped.
void BrowserGame::TapAt(float cssX, float cssY) {
    const auto p = Letterbox::WindowToScreen(
        {cssX, cssY}, {static_cast<float>(_cssWidth), static_cast<float>(_cssHeight)},
        {static_cast<float>(_backingWidth), static_cast<float>(_backingHeight)}, _viewport,
        _screen);
    if (p) {
        _host->engine().input().Tap(*p);
    }
}

EM_BOOL BrowserGame::OnTouchStart(int, const EmscriptenTouchEvent* e, void* self) {
    auto* game = static_cast<BrowserGame*>(self);
    std::array<TouchTaps::Touch, 32> touches{};
    // Touches past the array's 32 places are left out.
    const int count = std::min(e->numTouches, static_cast<int>(touches.size()));
    for (int i = 0; i < count; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        touches[static_cast<std::size_t>(i)] = {t.identifier, static_cast<float>(t.targetX),
                                                static_cast<float>(t.targetY), t.isChanged != 0};
    }
    std::array<TouchTaps::Point, 32> taps{};
    // Taps are made as fingers go down, not as they lift. `_touches` sees the whole list, with the
    // changed ones marked, and decides which count as taps.
    const int tapped = game->_touches.Start(
        std::span<const TouchTaps::Touch>(touches.data(), static_cast<std::size_t>(count)),
        emscripten_get_now(), taps);
    for (int i = 0; i < tapped; ++i) {
        game->TapAt(taps[static_cast<std::size_t>(i)].x, taps[static_cast<std::size_t>(i)].y);
    }
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events
}

EM_BOOL BrowserGame::OnTouchEnd(int, const EmscriptenTouchEvent* e, void* self) {
    auto* game = static_cast<BrowserGame*>(self);
    std::array<TouchTaps::Touch, 32> touches{};
    const int count = std::min(e->numTouches, static_cast<int>(touches.size()));
    for (int i = 0; i < count; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // Ending a touch goes by its identifier and changed mark, so the position is left at 0.
        touches[static_cast<std::size_t>(i)] = {t.identifier, 0, 0, t.isChanged != 0};
    }
    game->_touches.End(
        std::span<const TouchTaps::Touch>(touches.data(), static_cast<std::size_t>(count)),
        emscripten_get_now());
    // Inside the player's own event the page may raise the keyboard.
    game->SyncTextBox(true);
    // Taking the event also keeps the browser from following the touch with mouse events of its
    // own.
    return EM_TRUE;
}

EM_BOOL BrowserGame::OnMouseDown(int, const EmscriptenMouseEvent* e, void* self) {
    auto* game = static_cast<BrowserGame*>(self);
    // Button 0 is the main one. `_touches` is asked as well, since a mouse event may be the
    // browser's echo of a touch and would then tap a second time.
    if (e->button == 0 && game->_touches.MouseIsTap(emscripten_get_now())) {
        game->TapAt(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
    }
    return EM_TRUE;  // no text selection, no focus taken from the text box
}

EM_BOOL BrowserGame::OnMouseUp(int, const EmscriptenMouseEvent*, void* self) {
    // Letting go of the button is the player's own event, so the text box may take the focus here,
    // as after a touch.
    static_cast<BrowserGame*>(self)->SyncTextBox(true);
    return EM_FALSE;
}

// Has two modes. While the game wants text, only Escape, Enter and Tab are taken and the rest go
// to the text box; otherwise only Escape, space and 0 are. True keeps the browser from acting on
// the key as well.
EM_BOOL BrowserGame::OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* game = static_cast<BrowserGame*>(self);
    Input& input = game->_host->engine().input();
    const std::string_view key(e->key);
    if (input.textInputWanted()) {
        // The text box types everything but these.
        if (key == "Escape") {
            // A held key repeats; the repeats are still taken from the browser but press nothing.
            if (!e->repeat) {
                input.PressKey(Key::Back);
            }
            return EM_TRUE;
        }
        if (key == "Enter" || key == "Tab") {
            if (!e->repeat) {
                input.PressNextField();
            }
            return EM_TRUE;
        }
        // The character goes into the text box, whose input event brings it back through
        // BoxChanged.
        return EM_FALSE;
    }
    std::optional<Key> pressed;
    if (key == "Escape") {
        pressed = Key::Back;
    } else if (key == " ") {
        pressed = Key::Space;
    } else if (key == "0") {
        pressed = Key::Zero;
    }
    if (!pressed) {
        return EM_FALSE;  // the browser's own keys keep working
    }
    if (!e->repeat) {
        input.PressKey(*pressed);
    }
    return EM_TRUE;
}

void BrowserGame::LoseFocus() {
    // Hiding a page can bring both a blur and a visibility event, so this may run twice in a row.
    PauseRunOnFocusLoss(_host->engine().input());
    // No frame comes while the page is hidden: the pause happens now, in a
    // frame of no time, so that the run is paused while nobody sees it.
    _host->Frame(0);
}

EM_BOOL BrowserGame::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    // Only hiding needs work: the browser starts calling frames again by itself when the page is
    // back.
    if (e->hidden) {
        static_cast<BrowserGame*>(self)->LoseFocus();
    }
    return EM_FALSE;
}

// A window can lose the focus while it stays visible, for example to another window beside it, so
// visibility alone would miss this.
EM_BOOL BrowserGame::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<BrowserGame*>(self)->LoseFocus();
    return EM_FALSE;
}

// The way back from TapAt: game screen to drawing pixels, then to CSS pixels. With a viewport 600
// wide starting at 100, a screen 600 wide, and 800 drawing pixels over 400 CSS pixels, x = 300
// becomes 400 and then 200.
Vec2 BrowserGame::ScreenToCss(Vec2 p) const {
    // These values are divided by below; a canvas without area gives the zero point instead.
    if (_screen.x <= 0 || _screen.y <= 0 || _backingWidth < 1 || _backingHeight < 1) {
        return {};
    }
    const double bx = _viewport.x + p.x * _viewport.width / _screen.x;
    const double by = _viewport.y + p.y * _viewport.height / _screen.y;
    return {static_cast<float>(bx * _cssWidth / _backingWidth),
            static_cast<float>(by * _cssHeight / _backingHeight)};
}

// Makes the page's text box follow the game's focused field: hidden without one, else placed over
// it, given its text and focused. Frame calls it with false. The touch and mouse callbacks pass
// true, because there the focus may be taken without asking about the activation.
void BrowserGame::SyncTextBox(bool insideEvent) {
    Input& input = _host->engine().input();
    const InputField* field = _host->ui().focusedField();
    if (!input.textInputWanted() || !field) {
        // Hides the box once, on the change; later calls without a field leave the page alone.
        if (_textField) {
            _textField = nullptr;
            bv_text_hide();
        }
        return;
    }
    const Rect2 area{ScreenToCss(input.textInputAreaMin()), ScreenToCss(input.textInputAreaMax())};
    // The page's styles are touched only when the field or its place has changed, not on each
    // frame.
    if (field != _textField || area.min != _textArea.min || area.max != _textArea.max) {
        bv_text_show(area.min.x, area.min.y, area.max.x - area.min.x, area.max.y - area.min.y);
        _textArea = area;
    }
    if (field != _textField || field->text() != _mirror.shown()) {
        // A new field, or the game changed the text (its limit, a dropped
        // character): the box shows the field's text again.
        _textField = field;
        // The mirror and the box get the same text together, because BoxChanged works out the next
        // edit against the mirror. While the two agree with the field the box is not rewritten,
        // which leaves the player's caret alone.
        _mirror.Reset(field->text());
        bv_text_set(field->text().c_str());
    }
    // Tried on each call, as an earlier try may have come without an activation; a box that has
    // the focus already is left as it is.
    bv_text_focus(insideEvent ? 1 : 0);
}

// Turns the box's whole new text into the key presses that bring the field to it. An event that
// comes when no field is shown is dropped.
void BrowserGame::BoxChanged(const char* value) {
    if (!_textField) {
        return;
    }
    const TextMirror::Edit edit = _mirror.Change(value);
    Input& input = _host->engine().input();
    // Backspaces go before the new text, as they must remove the old ending: for a field holding
    // "cat", one backspace and then "r" make "car".
    for (int i = 0; i < edit.backspaces; ++i) {
        input.PressBackspace();
    }
    if (!edit.typed.empty()) {
        input.TypeText(edit.typed);
    }
}

// Lists the controls as a JSON array of objects with a name and a centre. The centre is in CSS
// pixels on the canvas, the units TapAt takes, so a script of the page can aim a click with it.
std::string BrowserGame::Controls() {
    if (!_host) {
        return "[]";
    }
    std::vector<UISystem::ControlInfo> controls;
    _host->ui().ListControls(controls);
    JsonWriter w;
    w.BeginArray();
    for (const auto& c : controls) {
        const Vec2 css = ScreenToCss(c.center);
        w.BeginObject().Key("name").String(std::string(c.name)).Key("x").Number(css.x);
        w.Key("y").Number(css.y).EndObject();
    }
    w.EndArray();
    return w.Take();
}

// The canvas is fitted before the game draws into it, and the text box lined up afterwards, when
// the frame may have moved the focus or the field. A lost context or a quit request ends the call
// before any of that.
void BrowserGame::Frame() {
    if (_contextLost) {
        return;
    }
    if (Device::QuitRequested()) {
        // A page cannot close itself: the game starts afresh at its menu,
        // once what it wrote last is stored.
        Device::ClearQuitRequest();
        // The loop stops first, so that no further frame runs while the data is being stored.
        emscripten_cancel_main_loop();
        BrowserStorage::SyncThenReload();
        return;
    }
    const double now = emscripten_get_now();
    const double interval = _lastFrameMs < 0 ? 0 : now - _lastFrameMs;
    _lastFrameMs = now;
    // The first frame is left out, as its interval of 0 would pull the average down. When the
    // scale changes, FitCanvas runs before the note is written, so that the note gives the new
    // size.
    if (_frames > 0 && _scale.AddFrame(interval)) {
        FitCanvas();
        char note[160];
        std::snprintf(note, sizeof note,
                      "Web: render scale %.2f (frames took %.1f ms on average); backing store "
                      "%dx%d",
                      _scale.scale(), _scale.averageMs(), _backingWidth, _backingHeight);
        Log::Info(note);
    } else {
        FitCanvas();
    }
    // After 3000 ms in the background the game moves on by 250 ms; a usual 16 ms passes unchanged.
    // AddFrame above was given the full interval.
    const double step = std::min(interval, kLongestFrameMs);
    if (_audio) {
        // Sound gets the same shortened step as the game, here in seconds, so the two stay
        // together.
        _audio->PullSilently(step / 1000.0);
    }
    // Milliseconds become whole nanoseconds: 16 ms is passed as 16000000.
    _host->Frame(static_cast<std::int64_t>(step * 1e6));
    if (_race) {
        HandRaceOver();
    }
    SyncTextBox(false);
    ++_frames;
    // Checked after the first frame has been drawn. A backend that still reads the atlas's pixels
    // keeps them.
    if (_frames == 1 && !_backend->ReadsAtlasPixels()) {
        ReleaseGameSpritePixels();  // the texture has them
    }
    if (_frames == 1) {
        Log::Info("Web: first frame drawn (backing store " + std::to_string(_backingWidth) + "x" +
                  std::to_string(_backingHeight) + ")");
        // Comes only after a drawn frame, so the loading notice does not give way to an empty
        // canvas.
        bv_page_state("running", nullptr);
    }
    bv_page_frame(static_cast<int>(_frames), _scale.scale(), _frames == 1 ? 1 : 0,
                  _savesData ? 1 : 0);
}

// The main loop takes a plain function and a pointer, so this turns the pointer back into the
// game.
void RunFrame(void* game) {
    static_cast<BrowserGame*>(game)->Frame();
}

}  // namespace

// Sets the data folder before opening the storage, which is given that folder. The game is made
// inside the callback because Start has to know what state the storage is in.
void StartInBrowser() {
    // The page's folder for the saved data and the screenshot.
    Paths::SetPersistentDataPath(Paths::DefaultDataPath());
    BrowserStorage::Open(Paths::PersistentDataPath(), [](BrowserStorage::State state) {
        // Lives as long as the page: the browser calls its frames.
        auto* game = new BrowserGame();
        std::string error;
        if (!game->Start(state, error)) {
            Log::Error("The game cannot start: " + error);
            // On this path gGame stays null and no main loop is set, so the page keeps showing the
            // message and the exported functions answer with empty values.
            bv_page_state("failed", ("The game cannot start: " + error).c_str());
            return;
        }
        gGame = game;
        // A rate of 0 leaves the pace to the browser's animation frames. EM_FALSE makes the call
        // return here instead of unwinding the stack.
        emscripten_set_main_loop_arg(&RunFrame, game, 0, EM_FALSE);
    });
}

}  // namespace bv

// The pointer stays good only until the next call, which overwrites the static text; the caller
// copies it and does not free it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bv_dump() {
    static std::string text;
    text = bv::gGame ? bv::gGame->Dump() : "{}";
    return text.c_str();
}

// Has a static text of its own, so asking for the controls does not spoil a dump still being read.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bv_controls() {
    static std::string text;
    text = bv::gGame ? bv::gGame->Controls() : "[]";
    return text.c_str();
}

// 0 back, 1 space, 2 zero.
extern "C" EMSCRIPTEN_KEEPALIVE void bv_key(int which) {
    // Other numbers are ignored. The cast relies on Key listing Back, Space and Zero in this order
    // from 0.
    if (bv::gGame && which >= 0 && which <= 2) {
        bv::gGame->PressKey(static_cast<bv::Key>(which));
    }
}

// Only stops the frames. The reload comes from the page's own listener, once the browser gives the
// context back.
extern "C" EMSCRIPTEN_KEEPALIVE void bv_context_lost() {
    bv::Log::Warning("Web: the WebGL context was lost; the game starts again when it is back");
    if (bv::gGame) {
        bv::gGame->LoseContext();
    }
}

// The page frees `value` as soon as this returns, so the text has to be used within the call.
extern "C" EMSCRIPTEN_KEEPALIVE void bv_text_changed(const char* value) {
    if (bv::gGame) {
        bv::gGame->BoxChanged(value);
    }
}
