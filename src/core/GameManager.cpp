// GameManager: creation, the first frame and start-up.
#include "core/GameManager.h"
#include "content/Texts.h"

#include <string>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Objects.h"
#include "platform/scene/Singleton.h"
#include "platform/storage/KeyValueStore.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"

namespace bv {

Ref<GameManager> GameManager::Instance;

namespace {
Function<void()>& InitUiManagerHook() {
    static Function<void()> hook;
    return hook;
}
}  // namespace

void GameManager::SetInitUiManager(Function<void()> initUiManager) {
    InitUiManagerHook() = std::move(initUiManager);
}

void GameManager::Awake() {
    // A later scene load brought a second copy: it removes itself and
    // touches nothing, so the live instance keeps its scene and colours.
    if (!ClaimInstance(Instance, this)) {
        return;
    }
    DontDestroyOnLoad(&gameObject());
    Time::SetTargetFrameRate(60);
    SetInitialTheme();
}

void GameManager::Start() {
    InitGameManager();
    // The level exists, coloured and placed, before the first panel shows.
    if (const Function<void()>& initUiManager = InitUiManagerHook()) {
        initUiManager();
        _isUiStarted = true;
    }
}

void GameManager::Update() {
    // A write that was not saved is told once, on the next frame that shows
    // a screen of the menu: never over a run, a reset or another alert.
    if (_toldNotSaving || !_isUiStarted || !PlayerPrefs::NotSaving() || _isInRun || _isResetting) {
        return;
    }
    const UIManager* ui = UIManager::Instance();
    const UIPanelBehaviour* top = ui ? ui->GetLastPanelBehaviour() : nullptr;
    if (!top || top->enumUI == EnumUI::AlertPanel) {
        return;
    }
    _toldNotSaving = true;
    UIManager::ShowAlertDialogue(PlayerPrefs::NotSavingCause() == NotSavedCause::InUseElsewhere
                                     ? NotSavingElsewhereText
                                     : NotSavingText,
                                 texts::kOk);
}

void GameManager::InitGameManager() {
    Log::Info("Generating pools");
    _obstaclePool.emplace(obstaclePrefab, ObstaclePoolSize, nullptr);
    _pathPool.emplace(pathPrefab, PathPoolSize, nullptr);
    _coinPool.emplace(coinPrefab, CoinPoolSize, nullptr);
    // Room for the largest level (45 obstacles, up to 6 coins each), so that
    // generating a level never allocates.
    _layout.obstacles.reserve(MaxObstacles);
    _closeCallsDue.reserve(MaxObstacles);
    _layout.coins.reserve(MaxObstacles * MaxCoinsPerColumn);

    _coins = PlayerPrefs::GetInt(CoinsKey);
    Log::Info("Coins : " + std::to_string(_coins));

    if (PlayerPrefs::GetInt(InitKey) != 1) {
        // One transaction: an interrupted first run either left nothing or
        // everything, never an unlocked list without the flag that stops the
        // next start from appending to it again.
        StoreBatch batch(PlayerPrefs::Installed());
        SetUnlocked(static_cast<int>(EnumPlayer::Default));
        PlayerPrefs::SetInt(InitKey, 1);
        PlayerPrefs::SetInt(LevelKey, 1);
    }

    _currentLevel = PlayerPrefs::GetInt(LevelKey);
    SetPlayer(static_cast<EnumPlayer>(PlayerPrefs::GetInt(PlayerDataKey)));
    LoadUnlocked();
    GenerateLevel(_currentLevel);
    Log::Info("Game manager initialized");
}

}  // namespace bv
