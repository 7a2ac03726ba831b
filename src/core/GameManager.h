#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/EnumPlayer.h"
#include "core/LevelLayout.h"
#include "core/ScriptablePlayerData.h"
#include "core/ScriptableTheme.h"
#include "events/EventHandledComponent.h"
#include "platform/Function.h"
#include "platform/Math.h"
#include "platform/async/Routine.h"
#include "platform/render/Animator.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"
#include "world/Pool.h"

namespace Events {
class CloseCallEvent;
}

namespace bv {

class SpriteRenderer;
class ParticleSystem;
class Camera;
class RectTransform;
class Image;
class Text;
class PlayerController;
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
    void SetPlayer(EnumPlayer player);
    int GetPlayer() const;
    void Share();  // a screenshot with the challenge text, to the share sheet (share buttons)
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

    // The vehicle hit an obstacle (it has already stopped and hidden itself).
    void End();
    // The vehicle crossed the finish line.
    void EndLevel();

  protected:
    void Awake() override;
    void Start() override;
    void SubscribeEvents() override;
    void UnSubscribeEvents() override;

  private:
    friend struct GameManagerTestAccess;

    void InitGameManager();
    void AddCoins(int c);
    void LoadUnlocked();
    void GenerateLevel(int level);
    void SetInitialTheme();
    void SetTheme(int i);
    void SetColors();
    // The close call's bonus, 0.2 s after the vehicle entered the zone.
    void HandleOnCloseCallEvent(const Events::CloseCallEvent& obj);
    void CloseCallReward();
    // Eight points, two frame-durations apart.
    Routine C_Score8();
    void ShowScore();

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
};

}  // namespace bv
