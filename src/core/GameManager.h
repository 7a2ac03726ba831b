#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/WatchAdStatus.h"
#include "content/Texts.h"
#include "core/EnumPlayer.h"
#include "core/LevelLayout.h"
#include "core/RunRandom.h"
#include "core/RunRecorder.h"
#include "core/ScriptablePlayerData.h"
#include "core/ScriptableTheme.h"
#include "events/EventHandledComponent.h"
#include "platform/Function.h"
#include "platform/Math.h"
#include "platform/async/Promise.h"
#include "platform/async/Routine.h"
#include "platform/render/Animator.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"
#include "world/Pool.h"

namespace Events {
class CloseCallEvent;
}

namespace bv {

class LevelRandom;

class SpriteRenderer;
class ParticleSystem;
class Camera;
class RectTransform;
class Image;
class Text;
class PlayerController;
class GhostVehicle;
struct GhostPose;
class CameraFollow;
class GamePanelController;

// The game's one run controller: owns the course's pools, the saved progress
// (wallet, level counter, unlocked and chosen vehicle), the generated level,
// the colour theme, and the run's lifecycle. Reached everywhere through
// Instance. Its operations are split by concern over GameManager*.cpp.
class GameManager : public Modules::EventSystem::Scripts::Components::EventHandledComponent {
  public:
    static Ref<GameManager> Instance;

    // Scene data, set by the scene builder before the object wakes.
    Template obstaclePrefab;
    Template pathPrefab;
    Template coinPrefab;
    int maxObstacleSize = 17;  // exclusive
    int minObstacleSize = 7;   // inclusive
    ScriptableTheme scriptableTheme;
    Theme activeTheme;
    Ref<SpriteRenderer> background;
    Ref<SpriteRenderer> background1;
    Ref<SpriteRenderer> startingPath;
    Ref<SpriteRenderer> playerSpriteRenderer;
    Ref<ParticleSystem> cameraParticles;
    Ref<ParticleSystem> playerParticles;
    Ref<RectTransform> fadeImageRect;
    Ref<Camera> mainCamera;
    Ref<ParticleSystem> confetti;
    Ref<GameObject> obstacleSpawnStartPoint;
    Ref<GameObject> countdownAnimationObject;
    Ref<GameObject> levelEndTrigger;
    Ref<GameObject> flash;
    std::vector<Ref<ParticleSystem>> playerParticlesArray;
    Ref<Image> countDownImage;
    bool iscontinuing = false;
    float time = 0;
    int minutes = 0;
    Ref<PlayerController> playerController;
    Ref<GhostVehicle> ghost;
    Ref<CameraFollow> cameraFollow;
    Ref<GamePanelController> gamePanelController;
    Ref<Animator> cameraAnimator;
    Ref<Animator> gameManagerCanvasAnimator;
    ScriptablePlayerData playerData;
    Ref<GameObject> numericalCountdownPanel;
    Ref<Text> numericalCountdownText;

    // Animation triggers of the background and countdown-bar animations.
    static constexpr int BackgroundIn = Animator::StringToHash("Background_In");
    static constexpr int BackgroundOut = Animator::StringToHash("Background_Out");
    static constexpr int CountdownIn = Animator::StringToHash("CountdownIn");
    static constexpr int CountdownOut = Animator::StringToHash("CountdownOut");

    // The saved progress's keys. A store written by this game must read the
    // same in every later version: never rename them or change their formats.
    static inline const std::string PlayerDataKey{"player_data"};
    static inline const std::string UnlockedDataKey{"unlocked_data"};
    static inline const std::string CoinsKey{"coins_data"};
    static inline const std::string InitKey{"_init_game_manager"};
    static inline const std::string LevelKey{"_level"};
    // 1 once the player has tapped in a run: the "tap to switch sides" hint
    // is shown on every run until then.
    static inline const std::string TapHintKey{"_tap_hint_seen"};

    // Pool sizes: the obstacle pool exceeds the longest level (45), so a level
    // never reuses its own obstacles; the coin pool is smaller than the most
    // a level can ask for (45 x 6) and hands out in rotation.
    static constexpr int ObstaclePoolSize = 100;
    static constexpr int PathPoolSize = 10;
    static constexpr int CoinPoolSize = 130;

    // The panel manager's start-up, run on the first frame right after the
    // course exists. The panel manager installs it; without one (the level
    // viewer, course tests) no panel is shown.
    static void SetInitUiManager(Function<void()> initUiManager);

    // Wallet.
    void AddCoinDontUse(int amount);
    bool UseCoins(int amount);
    int GetCoins() const { return _coins; }
    // Level counter.
    int GetCurrentLevel() const { return _currentLevel; }
    // Vehicles.
    void SetUnlocked(int unlocked);
    const std::vector<int>& GetUnlocked() const { return _unlocked; }
    // Buys a vehicle of the catalogue at its price: spends the coins, unlocks
    // it and makes it the chosen one, all in one store transaction, and only
    // then announces the new coin total. False, changing nothing, when the
    // wallet holds less than the price or the vehicle is not in the catalogue.
    // A vehicle already owned is only chosen, never paid for twice.
    bool BuyPlayer(int player);
    void SetPlayer(EnumPlayer player);
    int GetPlayer() const;
    void Share();  // a screenshot with the challenge text, to the share sheet (share buttons)
    // The web address in the challenge text: from a run's end panels it
    // carries the run's record as a "#run=" fragment.
    std::string ShareAddress() const;
    // Course.
    float GetStartVelocity() const { return _startVelocity; }
    void SpawnPath(Vec3 currentPathPosition);
    // What the last generation placed (for the level viewer and diagnostics).
    const LevelLayout& GetLevelLayout() const { return _layout; }

    // Scoring: one point per call, shown on the HUD; every twelfth point
    // starts the next boost effect of playerParticlesArray.
    void Score();
    int GetScore() const { return _score; }
    // One boost effect for every started block of 8 counted obstacles.
    void StartPlayerExtraParticlesOnCurrentObstacles();
    void StopPlayerExtraParticles();

    // Points per step of the scoring rules.
    static constexpr int PointsPerBoost = 12;
    static constexpr int CloseCallPoints = 4;
    static constexpr int CloseCallCoins = 4;
    static constexpr float CloseCallRewardDelay = 0.2f;

    // --- The run: menu, lift-off, running, crash or finish, reset, menu. ---
    //
    // A run is numbered: every reset advances the number, and every delayed
    // step and promise continuation of the run (the crash decision, the
    // level-complete panel, the camera's glide, a rewarded advert's outcome,
    // the interstitial's draw) checks it first, so nothing of an earlier run
    // acts on a later one. StartGame, LoadNextLevel, RestartGame and
    // ReturnMainMenu are ignored while a start (the camera's glide) or a
    // reset (up to the fade's opaque moment, where the reset step runs) is in
    // progress: a second tap or the back key during either acts once.

    // The play button: the HUD replaces the menu, the camera glides up and
    // then the vehicle starts. Also ignored while a run is under way (from
    // the start to the end of its reset).
    void StartGame();
    // The HUD registers itself whenever it is shown.
    void SetGamePanel(GamePanelController* gamePanel);
    // A tap on the HUD: the vehicle switches sides (not while automated, and
    // not behind a reset's fade).
    void Jump();
    // The vehicle hit an obstacle (it has already stopped and hidden itself).
    void End();
    // The vehicle crossed the finish line.
    void EndLevel();
    // The level-complete panel: bank the score, reset, then the next level.
    void LoadNextLevel();
    // The game-over panel: reset to the menu on the same level.
    void RestartGame();
    // The pause panel's home button: reset to the menu on the same level.
    void ReturnMainMenu();
    void CameraBackgroundRemove();
    void DisablePlayerCollider();
    // Reachability only; logs "Net not available!" when offline.
    bool IsInternetAvailable();

    // --- Continue after a crash, and the countdown displays. ---

    // The continue panel's button: a rewarded advert, and on Watched the run
    // goes on where it crashed. Ignored while an advert's outcome is pending.
    void WatchAdAndContinue();
    // The continue offer was declined: the game-over panel.
    void EndFromContinue();
    void SetAutomated(bool isAutomated);
    void ShowCountdownBar(float duration);
    // 3, 2, 1, 0 over `duration` seconds; resolves when it ends.
    Promise<void> ShowNumericalCountdown(float duration);

    // Where the run stands, for the panels' guards, tests and tools.
    bool IsStarting() const { return _isStarting; }
    bool IsResetting() const { return _isResetting; }
    int RunNumber() const { return _runNumber; }
    // The run is under way: the vehicle started and neither crashed nor
    // finished, and no reset has begun.
    bool IsRunLive() const { return _isRunLive; }

    // Whether the player has tapped in a run yet (a newcomer has not); the
    // first tap is remembered in the saved progress.
    // Every run is recorded (RunRecorder), and a record can be played back
    // as a run of the real game. The run's frame is the vehicle's count of
    // fixed steps since it started.
    const RunRecorder& GetRunRecorder() const { return _recorder; }
    // Plays `record` as a run, from the main menu or from a run's end panel
    // (through the usual reset). The player's taps are ignored meanwhile;
    // the back key still pauses, and the pause panel's Home leaves. A record
    // of another level (or of other coins) lays that level out for the
    // replay and puts the player's own back when it ends. False (nothing
    // changes) when a replay cannot start now: a run is under way or being
    // reset.
    bool WatchReplay(const RunRecord& record);
    bool IsReplaying() const { return _replayer.active(); }
    // A shared run to race: its level is laid out (with its coins) for the
    // runs that follow, each with the record's vehicle beside the player's
    // as a ghost at `path` (where the record's vehicle was, frame by frame).
    // Crossing the finish line ends the race: on the player's own level it
    // is banked as ever; on another, the menu comes back with nothing
    // banked and the player's level laid out again.
    void SetRace(const RunRecord& record, std::vector<GhostPose> path);
    bool IsRacing() const { return _raceArmed; }
    // The level of the run to race (meaningful while IsRacing()).
    int GetRaceLevel() const { return _race.level; }
    // The live vehicle's frame.
    std::int64_t GetVehicleFrame() const { return VehicleFrame(); }
    // The last run's end, complete once its end panel would show.
    const RunSummary& GetRunSummary() const { return _summary; }
    // From the vehicle: a side switch at its frame, and the taps a replay
    // has due before its next step.
    void OnVehicleJump(std::int64_t frame);
    int ReplayTapsDue(std::int64_t frame);
    // From the vehicle, each fixed step it moves: close-call rewards fall
    // due at a step, so a run scores the same at any frame rate.
    void OnVehicleStep(std::int64_t frame);
    // Coins picked up in this run (the score counts close calls as well).
    void CountCoin() { ++_runCoins; }
    int GetRunCoins() const { return _runCoins; }
    // The seed of the layout's coins (and of the run's other draws).
    std::uint64_t GetLevelSeed() const { return _levelSeed; }

    bool IsTapHintSeen() const;
    void MarkTapHintSeen();

    // The run's timings, in scaled game time (a pause holds them).
    static constexpr float FlashSeconds = 0.08f;
    static constexpr float CrashDecisionDelay = 1.0f;
    static constexpr float LevelCompletePanelDelay = 2.6f;
    static constexpr float FadeSeconds = 0.35f;  // each way
    static constexpr float InterstitialDelay = 0.4f;
    static constexpr int InterstitialOdds = 7;  // one reset in seven
    static constexpr int ContinueFlickerLoops = 8;

    // Told once when the progress is not being saved, in the player's words.
    static inline const std::string NotSavingText{texts::kNotSaving};
    static inline const std::string NotSavingElsewhereText{texts::kNotSavingElsewhere};

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void SubscribeEvents() override;
    void UnSubscribeEvents() override;

  private:
    friend struct GameManagerTestAccess;

    void InitGameManager();
    void AddCoins(int c);
    void RaiseCoinUpdate();
    void LoadUnlocked();
    // Builds the course of `level` from its number: the start speed, the
    // theme, the obstacles with their coin columns, the finish line.
    // Lays out `level`; its coins come from `seed`, or from a seed drawn
    // from the shared source.
    void GenerateLevel(int level, std::optional<std::uint64_t> seed = std::nullopt);
    void RelayLevel(int level, std::uint64_t seed);
    void BeginReplay();
    void EndReplay();
    void ShowVehicle(int vehicle);
    // The layout the next run needs: the race's, else the player's own.
    void LayOutForNextRun();
    // What a replay does where a run's end panels would come: true when it
    // took over (the recorded continue, or the menu after another player's
    // run).
    bool ReplayAfterCrash();
    bool ReplayAfterFinish();
    std::int64_t VehicleFrame() const;
    // The vehicle has stopped (`end`), and later its points are settled.
    void NoteRunEnd(RunEnd end);
    void SettleRunSummary();
    // The obstacles, each with a chance of a coin column on the other side;
    // returns the top of the last one (of the start point when none).
    float PlaceObstacles(LevelRandom& rng, int count);
    // A column of coins on the side opposite the obstacle, starting below
    // its centre.
    void PlaceCoinColumn(LevelRandom& rng, int obstacleIndex, float obstacleX, float obstacleY);
    // The finish line, 12 above the top of the last obstacle.
    void PlaceFinish(float lastObstacleTop);
    void SetInitialTheme();
    void SetTheme(int i);
    void SetColors();
    // The close call's bonus, 0.2 s after the vehicle entered the zone.
    void HandleOnCloseCallEvent(const Events::CloseCallEvent& obj);
    void CloseCallReward();
    // Eight points, two frame-durations apart.
    Routine C_Score8();
    void ShowScore();

    void Flash();
    // The common reset behind the fade; `onReset` runs at the end of the
    // reset step, while the fade image is opaque.
    void ResetGame(Function<void()> onReset = {});
    void ResetStep();
    Promise<void> FadeEffect();
    // The camera's glide of run `run` is over: the vehicle starts.
    void OnCameraInPlace(int run);
    void ShowInterstitial();
    // The crash decision, 1 s after End: the continue offer or game over.
    void DecideAfterCrash();
    void ContinueGame();
    void OnRewardedAdOutcome(int run, WatchAdStatus status);
    // The next level, behind the fade of LoadNextLevel's reset.
    void NextLevelStep();
    int NextLevel() const;
    // Hides the top panel and shows the main menu, unless the menu already is
    // the top panel and showing: the reset step and ReturnMainMenu's delayed
    // switch fall due in the same frame, and whichever comes second must not
    // hide the menu the first one showed.
    void ShowMainMenuOnTop(bool animate);
    void SetCountDown(float v);
    void SetOnUpdateNumericalValue(float v);

    // The longest level and the tallest coin column (the generator's rules).
    static constexpr int MaxObstacles = 45;
    static constexpr int MaxCoinsPerColumn = 6;

    // Wallet arithmetic is done in 64 bits and stored clamped to the int
    // range: a wrapped total would turn a rich wallet into a debt.
    static std::int32_t Saturate(std::int64_t value);

    std::optional<Pool> _obstaclePool;
    std::optional<Pool> _pathPool;
    std::optional<Pool> _coinPool;
    int _score = 0;
    int _currentLevel = 0;
    float _startVelocity = 0;
    std::vector<int> _unlocked;
    int _coins = 0;
    bool _isAutomated = false;
    bool _hasRetried = false;
    int _obstacleCount = 0;
    int _nextParticleSystem = 0;
    int _countDownTweenId = 0;
    bool _isCountdownRunning = false;
    LevelLayout _layout;

    int _runNumber = 0;
    bool _isUiStarted = false;
    bool _toldNotSaving = false;
    bool _isInRun = false;  // from StartGame to the end of the reset step
    bool _isStarting = false;
    bool _isResetting = false;
    bool _isRunLive = false;
    bool _isWatchingAd = false;
    int _fadeTweenId = 0;
    bool _isFadingIn = false;
    Promise<void> _fadeOpaque;  // resolved when the fade image is opaque
    int _flashTweenId = 0;
    Function<void()> _onReset;
    RunRecorder _recorder;
    // The vehicle frames at which the close calls met so far are rewarded.
    std::vector<std::int64_t> _closeCallsDue;
    RunReplayer _replayer;
    RunRecord _nextReplay;          // the record a reset is about to play
    RunRandom _courseRandom;        // while a level is laid out
    std::uint64_t _levelSeed = 0;   // the laid-out level's
    std::uint64_t _playerSeed = 0;  // the player's own level's, while a replay shows another
    int _runCoins = 0;
    RunSummary _summary;
    // Whether the replay's end may show the run's end panels: only for the
    // player's own last run, whose level-complete panel they earned.
    bool _replayOwnRun = false;
    bool _replayAfterReset = false;
    RunRecord _race;
    bool _raceArmed = false;  // the reset step's last step, while a reset runs
};

}  // namespace bv
