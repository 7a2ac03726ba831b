#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/headless/AutoplayPilot.h"
#include "core/RunRecord.h"
#include "platform/Function.h"
#include "platform/render/Rect.h"
#include "ui/EnumUI.h"

namespace bv {

class GameHost;
class GameObject;
class KeyValueStore;

// What one level gave.
struct AutoplayResult {
    int level = 0;
    bool cleared = false;
    int score = 0;
    double time = 0;          // game seconds from the tap on Play until the result was stored
    std::int64_t frames = 0;  // frames run while playing it
    RunRecord record;         // the run, as the game recorded it
};

// The automatic player on a running game. It plays as a player would: it
// taps the menu's Play button, taps the HUD to switch sides, and taps the
// buttons of the panels that follow; it closes interstitials once their
// close button shows. It looks only at the vehicle and at the obstacles
// inside the camera's view, each frame. It never moves the vehicle and never
// reads the level's layout.
class Autoplayer {
  public:
    explicit Autoplayer(GameHost& host);

    // Runs frames until the main menu is up and takes taps (closing
    // interstitials on the way). False after `seconds` without it.
    bool WaitForMenu(double seconds = 30);
    // From the main menu, plays the current level. On the finish line it
    // taps Next, which banks the score and stores the next level; on a crash
    // it declines the continue offer and restarts, which leaves the level
    // where it was. Returns once the game has stored that outcome and shows
    // the menu again.
    AutoplayResult PlayLevel();

    // The steps of PlayLevel, for tests that stop a run on its way.
    // Taps Play once it takes taps, and takes in the course.
    bool TapPlay();
    // Steers until the run ends: returns the panel that ended it
    // (LevelCompletePanel, ContinuePanel or GameOverPanel), or the HUD if
    // `seconds` ran out first.
    EnumUI PlayToOutcome(double seconds = kMaxLevelSeconds);

    // The longest a level may take before it counts as failed (a run that
    // stopped making progress).
    static constexpr double kMaxLevelSeconds = 900;

    // Who runs the player's frames: by default each advances the host by one
    // 60 Hz frame; the window runs a whole window frame (drawn and shown).
    // A runner that returns false stops the player: every wait ends at once
    // and the current PlayLevel returns.
    void SetFrameRunner(Function<bool()> runner) { _runner = std::move(runner); }
    bool stopped() const { return _stopped; }

  private:
    void Frame();
    bool RunUntil(const Function<bool()>& done, double seconds);
    // A tap on the named control once it takes taps.
    bool ClickWhenReady(std::string_view name, double seconds = 10);
    bool CloseInterstitial();
    // Taps an alert away; true while one is the top panel.
    bool CloseAlert();
    bool IsTop(EnumUI id) const;
    void LookAtCourse();
    // One frame's look at the course, and a tap when one is due.
    void Steer();

    GameHost& _host;
    AutoplayPilot _pilot;
    GameObject* _vehicle = nullptr;
    std::vector<GameObject*> _obstacles;  // the course's obstacle objects
    std::vector<Rect> _inView;            // reused every frame
    Vec2 _jumpPoint{};
    float _startY = 0;
    std::int64_t _frames = 0;
    Function<bool()> _runner;
    bool _stopped = false;
};

// The automatic player going from level to level on one store, as
// `brevanto autoplay` does: it boots the game on the level asked for, lets a
// cleared level lead to the next, and after a failed level (nothing banked)
// stores the next level and starts the game again on it. Long runs (the soak
// benchmark) play through it too.
class AutoplaySession {
  public:
    // `store` outlives the session; `options` gives the data folder and seed.
    // `onBoot` sees every game the session starts (tests handicap runs with it).
    AutoplaySession(KeyValueStore& store, const Options& options,
                    Function<void(GameHost&)> onBoot = {});
    ~AutoplaySession();
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    // Plays `level`; a running game on another level is started again on it.
    // False when the game does not reach its main menu.
    bool Play(int level, AutoplayResult& result);
    // The running game, or null between a failed level and the next.
    GameHost* host() { return _host.get(); }
    // How many times a game was started so far.
    int boots() const { return _boots; }

  private:
    KeyValueStore& _store;
    const Options& _options;
    Function<void(GameHost&)> _onBoot;
    std::unique_ptr<GameHost> _host;
    int _boots = 0;
};

// `brevanto autoplay --levels A-B`: one JSON line per level as its result is
// stored, then "cleared K of M". Exit 0 unless the game could not be run.
int RunAutoplay(const Options& options, std::FILE* out = stdout);

// RunAutoplay's levels on a store of the caller's; `onBoot` sees every game
// started (tests use it to handicap a run).
int PlayLevels(KeyValueStore& store, const Options& options, std::FILE* out,
               const Function<void(GameHost&)>& onBoot = {});

}  // namespace bv
