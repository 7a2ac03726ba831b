#include "app/headless/HeadlessGame.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "app/LogPrinter.h"
#include "app/headless/GameState.h"
#include "app/headless/Script.h"
#include "platform/ads/AdOverlayView.h"
#include "platform/device/Printable.h"
#include "platform/loop/Time.h"
#include "platform/net/PlatformHttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UILayout.h"
#include "services/ScreenCapture.h"

namespace bv {

bool HeadlessGame::WaitingOnTheWallClock() {
    if (_host.http().inFlightCount() > 0) {
        return true;
    }
    const ScreenCapture* capture = ScreenCapture::Instance.Get();
    return capture && capture->IsWriting();
}

void HeadlessGame::RunFor(double seconds) {
    // Frames run as fast as the machine allows, except while work outside
    // the game is under way (a web request, a screenshot being encoded): it
    // takes wall-clock time, so the game's clock must not run ahead of it,
    // or a script's `wait` would be over before the answer or the picture
    // could arrive. Game time then keeps to the wall clock, never faster.
    const std::int64_t frame = FrameNanos(60);
    Engine& engine = _host.engine();
    const std::int64_t end = engine.clock().unscaledNow + SecondsToNanos(seconds);
    using Clock = std::chrono::steady_clock;
    Clock::time_point paceStart{};
    std::int64_t pacedFrames = 0;
    bool pacing = false;
    while (engine.clock().unscaledNow + kTimeTolerance < end) {
        if (WaitingOnTheWallClock()) {
            if (!pacing) {
                pacing = true;
                paceStart = Clock::now();
                pacedFrames = 0;
            }
            const auto due = paceStart + std::chrono::nanoseconds(pacedFrames * frame);
            std::this_thread::sleep_until(due);
            ++pacedFrames;
        } else {
            pacing = false;
        }
        _host.Frame(frame);
    }
}

void HeadlessGame::NextFrame() {
    _host.Frame(FrameNanos(60));
}

void HeadlessGame::Tap() {
    // "Where no control is": the first point of a coarse grid that no control
    // takes, or that the HUD's full-screen tap area takes (during a run the
    // whole screen is the tap area).
    UILayout layout;
    layout.Build();
    const Vec2 screen = Camera::ScreenSize();
    Vec2 chosen{screen.x * 0.5f, screen.y * 0.75f};
    bool found = false;
    for (int row = 0; row < 9 && !found; ++row) {
        for (int col = 0; col < 5 && !found; ++col) {
            // Lower half first: that is where a thumb taps, clear of the labels.
            const float fy = 0.95f - 0.1f * static_cast<float>(row);
            const Vec2 p{screen.x * (0.1f + 0.2f * static_cast<float>(col)), screen.y * fy};
            const UIHit hit = layout.HitTest(p);
            if (!hit.element || (hit.control && hit.control->name() == "Jump")) {
                chosen = p;
                found = true;
            }
        }
    }
    // With an advert up, its card takes the tap, as it takes a finger's.
    _host.engine().input().Tap(chosen);
    NextFrame();
}

std::string HeadlessGame::ReachableNames() {
    std::vector<UISystem::ControlInfo> controls;
    _host.ui().ListControls(controls);
    std::string names;
    for (const auto& c : controls) {
        if (!names.empty()) {
            names += ", ";
        }
        names += c.name;
    }
    return names.empty() ? "none" : names;
}

bool HeadlessGame::Click(const std::string& name, std::string& why) {
    Selectable* control = _host.ui().FindControl(name);
    if (!control && _host.ads().IsShowing()) {
        why = "click " + name + ": an advert covers the screen";
        return false;
    }
    if (!control) {
        why = "click " + name +
              ": no visible, interactable control of that name (reachable: " + ReachableNames() +
              ")";
        return false;
    }
    _host.engine().input().Tap(control->rectTransform()->ScreenCenter());
    NextFrame();
    return true;
}

bool HeadlessGame::Type(const std::string& name, const std::string& text, std::string& why) {
    if (_host.ads().IsShowing() || !_host.ui().TypeByName(name, text)) {
        why = "type " + name + ": no visible, interactable input field of that name (reachable: " +
              ReachableNames() + ")";
        return false;
    }
    return true;
}

void HeadlessGame::Key(const std::string& key) {
    Input& input = _host.engine().input();
    if (key == "back") {
        input.PressKey(Key::Back);
    } else if (key == "space") {
        input.PressKey(Key::Space);
    } else {
        input.PressKey(Key::Zero);
    }
    NextFrame();
}

void HeadlessGame::SetOnline(bool online) {
    Reachability::SetOverride(online ? NetworkReachability::ViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable);
}

void HeadlessGame::SetAdFill(bool fill) {
    _host.ads().SetFill(fill);
}
void HeadlessGame::SetAdLatency(double seconds) {
    _host.ads().SetLoadLatency(static_cast<float>(seconds));
}
bool HeadlessGame::AdWatch() {
    return CloseAdvertOnceItShows(true);
}
bool HeadlessGame::AdClose() {
    return CloseAdvertOnceItShows(false);
}

bool HeadlessGame::CloseAdvertOnceItShows(bool toTheEnd) {
    SimulatedAdNetwork& ads = _host.ads();
    if (!ads.IsShowing()) {
        return false;
    }
    // Frames run until the player would tap: as soon as the close button
    // shows, or, sitting through a rewarded advert, once its reward is earned.
    // An advert shows its button within seconds; the bound only keeps a
    // broken one from holding the script for ever.
    constexpr int kLongestFrames = 60 * 60;
    AdOverlay overlay;
    for (int i = 0; i < kLongestFrames; ++i) {
        ads.ReadOverlay(overlay);
        if (!overlay.visible) {
            return true;  // it went by itself
        }
        const bool waitForReward = toTheEnd && overlay.format == AdFormat::Rewarded;
        Selectable* close = overlay.closable && (!waitForReward || overlay.rewardEarned)
                                ? _host.ui().FindControl(AdOverlayView::kCloseName)
                                : nullptr;
        if (close) {
            _host.engine().input().Tap(close->rectTransform()->ScreenCenter());
            NextFrame();
            return true;
        }
        NextFrame();
    }
    return false;
}
std::string HeadlessGame::DumpJson() {
    return GameStateJson(_host);
}
double HeadlessGame::UnscaledTime() const {
    return Time::unscaledTime();
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads and checks the script; false (with the message on stderr) when it
// cannot be read or a line is bad.
bool LoadScript(const std::string& scriptPath, ScriptParseResult& parsed) {
    const std::string shown = Printable(scriptPath);
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(scriptPath.c_str(), "rb"));
    if (!in) {
        std::fprintf(stderr, "brevanto: cannot read script '%s': %s\n", shown.c_str(),
                     std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(::fileno(in.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "brevanto: cannot read script '%s': it is a folder\n", shown.c_str());
        return false;
    }
    parsed = ReadScript(in.get());
    if (parsed.errorLine != 0) {
        std::fprintf(stderr, "script line %d: %s\n", parsed.errorLine,
                     Printable(parsed.error).c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunScriptMode(const std::string& scriptPath, const GameHost::Config& config) {
    ScriptParseResult parsed;
    if (!LoadScript(scriptPath, parsed)) {
        return 1;
    }
    // Online unless the script says otherwise, whatever this machine's network.
    Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
    LogPrinter printer(stdout);
    GameHost host(config);
    host.Boot();
    HeadlessGame game(host);
    return RunScript(parsed.commands, game, stdout, stderr);
}

}  // namespace bv
