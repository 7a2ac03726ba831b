// Sequences of a player's actions on the live game (the headless game the
// scripted player drives): taps, clicks on whatever control is reachable at
// that moment, the back and developer keys, typing, adverts watched or
// closed, the network and the advert fill switched. After every frame the
// screen must make sense to the player:
//   - the main menu and the HUD are never both up;
//   - while the vehicle runs at speed, no other panel is up over it;
//   - a stopped clock always has a panel (or an advert) to leave it by;
//   - the screen is never left without any panel or advert for long.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/GameHost.h"
#include "app/headless/HeadlessGame.h"
#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/net/Reachability.h"
#include "targets/Targets.h"
#include "ui/UIManager.h"
#include "world/PlayerController.h"

namespace bv::fuzz {
namespace {

constexpr int kMostCommands = 48;
constexpr int kMostFrames = 60 * 90;  // a minute and a half of play an input
// The longest the game may show nothing at all: between a crash and the
// continue offer (1 s) and behind the fade to the menu.
constexpr int kMostBareFrames = 60 * 2;

class PlayFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        // No web request leaves this process: the feedback form would wait
        // on a real network.
        Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
        GameHost::Config config;
        config.seed = 1;
        GameHost host(config);
        host.Boot();
        HeadlessGame game(host);
        _host = &host;
        _frames = 0;
        _bare = 0;
        _online = true;
        _ok = true;
        _log.clear();
        Advance(60);  // the loading screen and the first menu frame

        FuzzInput in(data);
        for (int n = 0; n < kMostCommands && !in.empty() && _frames < kMostFrames && _ok; ++n) {
            Act(in, game);
        }
        Advance(120);  // whatever the last action started, played out
        Reachability::ClearOverride();
        _host = nullptr;
    }

  private:
    void Act(FuzzInput& in, HeadlessGame& game) {
        const std::uint8_t op = in.TakeByte();
        const std::uint8_t arg = in.TakeByte();
        switch (op % 9) {
            case 0:
                Note("wait frames ", arg % 32 + 1);
                Advance(arg % 32 + 1);
                break;
            case 1:
                Note("wait frames ", arg * 4 + 1);
                Advance(arg * 4 + 1);
                break;
            case 2:
                Note("tap", -1);
                game.Tap();
                CountFrame();
                break;
            case 3:
                ClickReachable(game, arg);
                break;
            case 4: {
                static constexpr const char* kKeys[] = {"back", "back", "space", "zero"};
                Note(kKeys[arg % 4], -1);
                game.Key(kKeys[arg % 4]);
                CountFrame();
                break;
            }
            case 5:
                Note(arg % 2 ? "ad watch" : "ad close", -1);
                arg % 2 ? game.AdWatch() : game.AdClose();
                break;
            case 6:
                _online = arg % 2 == 0;
                Note(_online ? "online on" : "online off", -1);
                game.SetOnline(_online);
                break;
            case 7:
                Note(arg % 2 ? "ads fill on" : "ads fill off", -1);
                game.SetAdFill(arg % 2 != 0);
                break;
            default:
                TypeReachable(game, arg, in.TakeString());
                break;
        }
        Check();
    }

    void ClickReachable(HeadlessGame& game, std::uint8_t pick) {
        _controls.clear();
        _host->ui().ListControls(_controls);
        // Submit while online would send a real web request.
        std::erase_if(_controls, [&](const UISystem::ControlInfo& c) {
            return _online && c.name == "Submit";
        });
        if (_controls.empty()) {
            return;
        }
        const std::string name(_controls[pick % _controls.size()].name);
        Note(Concat("click ", name).c_str(), -1);
        std::string why;
        if (game.Click(name, why)) {
            CountFrame();
        }
    }

    void TypeReachable(HeadlessGame& game, std::uint8_t pick, const std::string& text) {
        static constexpr const char* kFields[] = {"Name", "Score", "Idea"};
        const char* field = kFields[pick % 3];
        Note(Concat("type ", field).c_str(), -1);
        std::string why;
        game.Type(field, text, why);
    }

    void Advance(int frames) {
        for (int i = 0; i < frames && _ok; ++i) {
            _host->Frame(FrameNanos(60));
            CountFrame();
        }
    }

    void CountFrame() {
        ++_frames;
        Check();
    }

    // The screen as the player sees it at the end of this frame.
    void Check() {
        if (!_ok) {
            return;
        }
        bool menu = false;
        bool hud = false;
        EnumUI other = EnumUI::MainMenu;
        bool otherUp = false;
        bool anyUp = false;
        for (const UIManager::PanelEntry& p : UIManager::Panels()) {
            if (p.state != EnumUIState::Rendering) {
                continue;
            }
            anyUp = true;
            menu = menu || p.id == EnumUI::MainMenu;
            hud = hud || p.id == EnumUI::GamePanel;
            if (p.id != EnumUI::GamePanel && !otherUp) {
                otherUp = true;
                other = p.id;
            }
        }
        const bool advert = _host->ads().IsShowing();
        const GameManager* gm = GameManager::Instance.Get();
        const PlayerController* vehicle = gm ? gm->playerController.Get() : nullptr;
        const bool running = vehicle && vehicle->IsGamePlaying() && Time::timeScale() > 0;

        if (menu && hud) {
            Report("the main menu and the HUD are both up");
        } else if (running && otherUp) {
            Report(Concat("the run goes on under ", ToString(other)));
        } else if (Time::timeScale() == 0 && !anyUp && !advert) {
            Report("the clock is stopped with no panel to leave by");
        }
        _bare = anyUp || advert ? 0 : _bare + 1;
        if (_bare > kMostBareFrames) {
            Report("nothing has been on screen for two seconds");
        }
    }

    void Note(const char* what, int n) {
        _log += what;
        if (n >= 0) {
            _log += ' ';
            _log += std::to_string(n);
        }
        _log += "; ";
    }

    void Report(const std::string& what) {
        _ok = false;  // one report an input: what follows is its consequence
        Fail(Concat(what, " at frame ", std::to_string(_frames), " after: ", _log));
    }

    GameHost* _host = nullptr;
    std::vector<UISystem::ControlInfo> _controls;
    std::string _log;
    int _frames = 0;
    int _bare = 0;
    bool _online = true;
    bool _ok = true;
};

}  // namespace

std::unique_ptr<FuzzSession> MakePlayFuzz() {
    return std::make_unique<PlayFuzz>();
}

}  // namespace bv::fuzz
