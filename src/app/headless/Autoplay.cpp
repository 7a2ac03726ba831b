#include "app/headless/Autoplay.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "app/GameHost.h"
#include "app/LogPrinter.h"
#include "app/headless/Json.h"
#include "content/SavedData.h"
#include "core/GameManager.h"
#include "platform/ads/AdOverlayView.h"
#include "platform/device/Log.h"
#include "platform/device/Paths.h"
#include "platform/loop/Time.h"
#include "platform/net/Reachability.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"

namespace bv {
namespace {

// A player's pause on the menu before tapping Play: it also lets the reset's
// interstitial draw (0.4 s after the reset) happen before the run starts.
constexpr double kMenuPause = 0.5;
constexpr int kUnheardSampleRate = 4000;
// The vehicle counts as started once it has climbed this far.
constexpr float kStartedClimb = 0.05f;

// The level after `level`; the largest one is followed by itself, as the
// game's own counter does.
int NextLevel(int level) {
    return level == std::numeric_limits<int>::max() ? level : level + 1;
}

Rect BoxOf(const GameObject& o) {
    const Transform& t = o.transform();
    const Vec3 p = t.position();
    const Vec3 s = t.lossyScale();
    return Rect::FromCenter({p.x, p.y}, {std::fabs(s.x), std::fabs(s.y)});
}

GameManager* Gm() {
    return GameManager::Instance.Get();
}

}  // namespace

Autoplayer::Autoplayer(GameHost& host) : _host(host) {
    _inView.reserve(GameManager::ObstaclePoolSize);
}

void Autoplayer::Frame() {
    if (_stopped) {
        return;
    }
    ++_frames;
    if (_runner) {
        _stopped = !_runner();
    } else {
        _host.Frame(FrameNanos(60));
    }
}

bool Autoplayer::RunUntil(const Function<bool()>& done, double seconds) {
    const auto frames = static_cast<std::int64_t>(std::ceil(seconds * 60.0));
    for (std::int64_t i = 0; i < frames && !_stopped; ++i) {
        if (done()) {
            return true;
        }
        Frame();
    }
    return done();
}

bool Autoplayer::IsTop(EnumUI id) const {
    const UIManager* ui = UIManager::Instance();
    const UIPanelBehaviour* top = ui ? ui->GetLastPanelBehaviour() : nullptr;
    return top && top->enumUI == id && top->IsRendering();
}

bool Autoplayer::CloseInterstitial() {
    if (!_host.ads().IsShowing()) {
        return false;
    }
    // Its close button, once it shows, is what a player taps.
    if (Selectable* close = _host.ui().FindControl(AdOverlayView::kCloseName)) {
        _host.engine().input().Tap(close->rectTransform()->ScreenCenter());
    }
    return true;
}

bool Autoplayer::CloseAlert() {
    if (!IsTop(EnumUI::AlertPanel)) {
        return false;
    }
    // What the game tells the player (its saved data not being saved, say)
    // is read in its log; the player taps it away and plays on.
    if (Selectable* ok = _host.ui().FindControl("OK")) {
        _host.engine().input().Tap(ok->rectTransform()->ScreenCenter());
    }
    return true;
}

bool Autoplayer::ClickWhenReady(std::string_view name, double seconds) {
    Selectable* control = nullptr;
    const bool ready = RunUntil(
        [&] {
            if (CloseInterstitial() || (name != "OK" && CloseAlert())) {
                return false;
            }
            control = _host.ui().FindControl(name);
            return control != nullptr;
        },
        seconds);
    if (!ready) {
        return false;
    }
    _host.engine().input().Tap(control->rectTransform()->ScreenCenter());
    Frame();
    return true;
}

bool Autoplayer::WaitForMenu(double seconds) {
    const bool up = RunUntil(
        [&] {
            return !CloseInterstitial() && !CloseAlert() && IsTop(EnumUI::MainMenu) &&
                   _host.ui().FindControl("Play") != nullptr;
        },
        seconds);
    if (!up) {
        return false;
    }
    // The pause ends with the menu still up (an interstitial may have come
    // meanwhile).
    RunUntil([] { return false; }, kMenuPause);
    return RunUntil([&] { return !CloseInterstitial() && IsTop(EnumUI::MainMenu); }, seconds);
}

void Autoplayer::LookAtCourse() {
    Scene& scene = _host.engine().scene();
    _vehicle = scene.FindWithTag("Player");
    // The course's obstacles, to be looked at one by one each frame: only
    // those inside the camera's view count.
    _obstacles.clear();
    scene.FindObjectsWithTag("Finish", _obstacles);
    _startY = _vehicle ? _vehicle->transform().position().y : 0.0f;
    if (Selectable* jump = _host.ui().FindControl("Jump")) {
        _jumpPoint = jump->rectTransform()->ScreenCenter();
    } else {
        _jumpPoint = Camera::ScreenSize() * 0.5f;
    }
}

void Autoplayer::Steer() {
    const Camera* camera = Camera::main();
    if (!_vehicle || !camera) {
        return;
    }
    const Rect vehicle = BoxOf(*_vehicle);
    // Taps before the vehicle moves are lost to its start, which resets the push.
    if (vehicle.center().y < _startY + kStartedClimb) {
        return;
    }
    const Rect view = camera->ViewBounds();
    _inView.clear();
    for (const GameObject* o : _obstacles) {
        if (o->activeInHierarchy()) {
            const Rect box = BoxOf(*o);
            if (box.Overlaps(view)) {
                _inView.push_back(box);
            }
        }
    }
    if (_pilot.Decide(vehicle, _inView)) {
        _host.engine().input().Tap(_jumpPoint);
    }
}

bool Autoplayer::TapPlay() {
    if (!ClickWhenReady("Play")) {
        return false;
    }
    _pilot.Reset();
    LookAtCourse();
    return true;
}

EnumUI Autoplayer::PlayToOutcome(double seconds) {
    EnumUI outcome = EnumUI::GamePanel;
    RunUntil(
        [&] {
            for (EnumUI end :
                 {EnumUI::LevelCompletePanel, EnumUI::ContinuePanel, EnumUI::GameOverPanel}) {
                if (IsTop(end)) {
                    outcome = end;
                    return true;
                }
            }
            Steer();
            return false;
        },
        seconds);
    return outcome;
}

AutoplayResult Autoplayer::PlayLevel() {
    AutoplayResult result;
    const std::int64_t framesBefore = _frames;
    GameManager* gm = Gm();
    if (!gm || !WaitForMenu()) {
        return result;
    }
    const int level = gm->GetCurrentLevel();
    result.level = level;
    const double startedAt = Time::time();
    if (!TapPlay()) {
        return result;
    }
    const EnumUI outcome = PlayToOutcome();
    result.score = gm->GetScore();

    if (outcome == EnumUI::LevelCompletePanel && ClickWhenReady("Next")) {
        // Done once the game has stored the next level and shows the menu.
        const int next = NextLevel(level);
        result.cleared = RunUntil(
            [&] {
                return _host.store().GetInt(GameManager::LevelKey) == next && !gm->IsResetting() &&
                       IsTop(EnumUI::MainMenu);
            },
            30);
    } else {
        // Declined: the game-over panel, whose restart brings back the menu
        // on the same level, nothing banked. A run that got stuck is ended
        // with the pause panel's home button.
        if (outcome == EnumUI::ContinuePanel) {
            ClickWhenReady("NoThanks");
        }
        if (outcome == EnumUI::GamePanel) {
            _host.engine().input().PressKey(Key::Back);
            Frame();
            ClickWhenReady("Home");
        } else {
            ClickWhenReady("Restart");
        }
        RunUntil([&] { return !gm->IsResetting() && IsTop(EnumUI::MainMenu); }, 30);
    }
    result.time = Time::time() - startedAt;
    result.frames = _frames - framesBefore;
    result.record = gm->GetRunRecorder().record();
    return result;
}

namespace {

std::string ResultLine(const AutoplayResult& r) {
    JsonWriter w;
    w.BeginObject()
        .Key("level")
        .Int(r.level)
        .Key("cleared")
        .Bool(r.cleared)
        .Key("score")
        .Int(r.score)
        .Key("time")
        .Number(std::round(r.time * 1000.0) / 1000.0)
        .EndObject();
    return w.Take();
}

// A game on `store` whose first level to play is `level`, booted and on its
// main menu; null when it does not get there. A store that never ran the
// game first gets its first start (the game's own set-up, which would
// otherwise put the level back to 1).
std::unique_ptr<GameHost> BootAt(KeyValueStore& store, const Options& o, int level) {
    GameHost::Config config;
    config.store = &store;
    config.dataDir = o.dataDir ? *o.dataDir : std::string();
    config.seed = o.seed;
    // Nobody watches or listens: nothing is drawn and the sound is mixed at
    // a low rate, which leaves the game's frames (60 a second) as they are.
    config.drawFrames = false;
    config.audioSampleRate = kUnheardSampleRate;
    if (store.GetInt(GameManager::InitKey) != 1) {
        GameHost first(config);
        first.Boot();
        Autoplayer(first).WaitForMenu();
    }
    store.SetInt(GameManager::LevelKey, level);
    auto host = std::make_unique<GameHost>(config);
    host->Boot();
    if (!Autoplayer(*host).WaitForMenu()) {
        return nullptr;
    }
    return host;
}

}  // namespace

AutoplaySession::AutoplaySession(KeyValueStore& store, const Options& options,
                                 Function<void(GameHost&)> onBoot)
    : _store(store), _options(options), _onBoot(std::move(onBoot)) {
    // Online, whatever this machine's network: the crash shows the continue
    // offer, which the player declines.
    Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
}

AutoplaySession::~AutoplaySession() = default;

bool AutoplaySession::Play(int level, AutoplayResult& result) {
    const GameManager* gm = Gm();
    if (_host && (!gm || gm->GetCurrentLevel() != level)) {
        _host.reset();
    }
    if (!_host) {
        ++_boots;
        _host = BootAt(_store, _options, level);
        if (!_host) {
            return false;
        }
        if (_onBoot) {
            _onBoot(*_host);
        }
    }
    result = Autoplayer(*_host).PlayLevel();
    result.level = level;
    if (!result.cleared) {
        // On to the next level without banking: the game itself moves on
        // only by banking, so the player stores the next level and starts
        // the game again on it.
        _host.reset();
        _store.SetInt(GameManager::LevelKey, NextLevel(level));
    }
    return true;
}

bool WriteRecord(const std::string& dir, const AutoplayResult& r) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path =
        std::filesystem::path(dir) / ("level-" + std::to_string(r.level) + ".run");
    const std::vector<std::uint8_t> bytes = r.record.Encode();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "brevanto: cannot write the run record %s\n", path.c_str());
        return false;
    }
    return true;
}

int PlayLevels(KeyValueStore& store, const Options& o, std::FILE* out,
               const Function<void(GameHost&)>& onBoot) {
    int cleared = 0;
    int played = 0;
    AutoplaySession session(store, o, onBoot);
    // 64-bit, so a range that ends at the largest level still ends.
    for (std::int64_t n = o.firstLevel; n <= o.lastLevel; ++n) {
        AutoplayResult r;
        if (!session.Play(static_cast<int>(n), r)) {
            std::fprintf(stderr, "brevanto: the game did not reach its main menu\n");
            return 1;
        }
        if (o.recordDir && !WriteRecord(*o.recordDir, r)) {
            return 1;
        }
        ++played;
        cleared += r.cleared ? 1 : 0;
        std::fprintf(out, "%s\n", ResultLine(r).c_str());
        std::fflush(out);
    }
    std::fprintf(out, "cleared %d of %d\n", cleared, played);
    std::fflush(out);
    return 0;
}

int RunAutoplay(const Options& o, std::FILE* out) {
    // Stdout carries the results alone; what went wrong goes to stderr, as
    // the game said it. An error (a save the disk refused, saved data that
    // cannot be written) means the results may not all be saved: the run
    // goes on, and its exit status says so.
    LogPrinter problems(stderr, LogKind::Warning);
    int errors = 0;
    const int counter = Log::AddCallback(
        [&errors](LogKind kind, std::string_view) { errors += kind == LogKind::Error ? 1 : 0; });
    std::unique_ptr<KeyValueStore> store;
    if (o.dataDir) {
        store = OpenStore(*o.dataDir, GameSavedData());
    } else {
        store = std::make_unique<MemoryStore>();
    }
    int status = PlayLevels(*store, o, out);
    Log::RemoveCallback(counter);
    if (status == 0 && errors > 0) {
        std::fprintf(stderr,
                     "brevanto: the game reported %d error%s (above); the results may not all "
                     "be saved\n",
                     errors, errors == 1 ? "" : "s");
        status = 1;
    }
    return status;
}

}  // namespace bv
