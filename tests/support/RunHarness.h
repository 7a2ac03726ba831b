#pragma once
// The whole game, headless, as the program runs it (the game host with its
// store, panels, audio and simulated adverts), booted to its main menu, for
// tests of a run's flow: taps on named controls, the back key, the HUD's tap
// area, and the automatic player to reach a level's end.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameHost.h"
#include "app/headless/Autoplay.h"
#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/net/Reachability.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"
#include "world/PlayerController.h"

namespace bv::test {

class RunHarness {
  public:
    using Panels = std::vector<UIManager::PanelEntry>;
    static constexpr auto R = EnumUIState::Rendering;
    static constexpr auto H = EnumUIState::Hidden;

    // Online, adverts filling after the default second; `stored`: integer
    // values already in the store when the game starts; `other`: a store the
    // game runs on instead of `store`.
    explicit RunHarness(const std::map<std::string, int>& stored = {}, std::uint64_t seed = 1,
                        KeyValueStore* other = nullptr)
        : host(Config(other ? *other : store, stored, seed)) {
        Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
        _logId = Log::AddCallback([this](LogKind kind, std::string_view text) {
            logs.emplace_back(kind, std::string(text));
        });
        host.Boot();
        Autoplayer(host).WaitForMenu();
    }
    ~RunHarness() {
        Log::RemoveCallback(_logId);
        Reachability::ClearOverride();
        Time::SetTimeScale(1);
    }
    RunHarness(const RunHarness&) = delete;
    RunHarness& operator=(const RunHarness&) = delete;

    GameManager& gm() const { return *GameManager::Instance.Get(); }
    PlayerController& vehicle() const { return *gm().playerController.Get(); }

    void Frame() { host.Frame(FrameNanos(60)); }
    void Run(double seconds) { host.RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    // A tap on the centre of the reachable control `name`, in the next
    // frame; false (and nothing tapped) when it is not reachable.
    bool Click(std::string_view name) {
        Selectable* control = host.ui().FindControl(name);
        if (!control) {
            return false;
        }
        host.engine().input().Tap(control->rectTransform()->ScreenCenter());
        Frame();
        return true;
    }
    // A tap on `name` once it takes taps (a panel entering fades in first).
    bool ClickWhenReady(std::string_view name, double seconds = 1) {
        return RunUntil([&] { return host.ui().FindControl(name) != nullptr; }, seconds) &&
               Click(name);
    }
    // Both taps land in one frame: a double tap as fast as input allows.
    bool DoubleClick(std::string_view name) {
        Selectable* control = host.ui().FindControl(name);
        if (!control) {
            return false;
        }
        const Vec2 at = control->rectTransform()->ScreenCenter();
        host.engine().input().Tap(at);
        host.engine().input().Tap(at);
        Frame();
        return true;
    }
    void Back() {
        host.engine().input().PressKey(Key::Back);
        Frame();
    }
    // What the back key does to the game, while an advert covers it: the
    // advert keeps the key itself, so this plays a press that gets past it
    // (a network whose advert passes keys on), to test the game's own
    // guards against an outcome that arrives late.
    void BackPastTheAdvert() {
        UIManager::Instance()->FlushOnBackButtonPressed();
        Frame();
    }

    Panels panels() const { return UIManager::Panels(); }
    EnumUI TopId() const { return UIManager::Panels().back().id; }
    bool TopIs(EnumUI id) const {
        const Panels p = UIManager::Panels();
        return !p.empty() && p.back().id == id && p.back().state == R;
    }
    template <typename T>
    T* Panel(EnumUI id) const {
        for (Transform* child : UIManager::Instance()->containerTransform->children()) {
            auto* b = child->gameObject().GetComponent<UIPanelBehaviour>();
            if (b && b->enumUI == id && b->EnumUiState != EnumUIState::NotLoaded) {
                return dynamic_cast<T*>(b);
            }
        }
        return nullptr;
    }

    // Play, then the camera's glide: the vehicle runs.
    void StartRun() {
        Click("Play");
        RunUntil([&] { return vehicle().IsGamePlaying(); }, 2);
    }
    // No taps: the vehicle drifts into the first obstacle on its side.
    void CrashNow() {
        RunUntil([&] { return !vehicle().IsGamePlaying(); }, 30);
    }
    // Crash, then the crash decision's panel.
    void CrashToPanel() {
        CrashNow();
        Run(GameManager::CrashDecisionDelay + 0.05);
    }
    // The automatic player takes the run to the level-complete panel.
    bool FinishLevel() {
        Autoplayer player(host);
        return player.TapPlay() && player.PlayToOutcome() == EnumUI::LevelCompletePanel;
    }
    // The reset's fade is over and the menu takes taps.
    bool BackOnMenu() {
        return RunUntil(
            [&] {
                return !gm().IsResetting() && TopIs(EnumUI::MainMenu) &&
                       host.ui().FindControl("Play") != nullptr;
            },
            5);
    }

    int CountLogged(const std::string& text) const {
        int n = 0;
        for (const auto& [kind, t] : logs) {
            n += t == text ? 1 : 0;
        }
        return n;
    }

    MemoryStore store;  // before the host, which runs on it
    GameHost host;
    std::vector<std::pair<LogKind, std::string>> logs;

  private:
    static GameHost::Config Config(KeyValueStore& store, const std::map<std::string, int>& stored,
                                   std::uint64_t seed) {
        for (const auto& [key, value] : stored) {
            store.SetInt(key, value);
        }
        GameHost::Config c;
        c.store = &store;
        c.seed = seed;
        return c;
    }
    int _logId = 0;
};

}  // namespace bv::test

namespace bv {

inline void PrintTo(const UIManager::PanelEntry& e, std::ostream* os) {
    *os << ToString(e.id) << ' ' << ToString(e.state);
}

}  // namespace bv
