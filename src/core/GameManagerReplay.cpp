// GameManager: recording every run, and playing a record back as a run.
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"
#include "world/GhostVehicle.h"
#include "world/PlayerController.h"

namespace bv {

namespace {

using KasmoModules::EventCore::Managers::EventManager;

// How long a replay's continue offer stays on screen before the replay takes
// it, as a player's tap would.
constexpr float kReplayContinueSeconds = 1.0f;

}  // namespace

bool GameManager::WatchReplay(const RunRecord& record) {
    if (_isStarting || _isResetting || IsReplaying()) {
        return false;
    }
    // A run under way (not at its end) is not thrown away for a replay.
    if (_isInRun && _isRunLive) {
        return false;
    }
    _replayOwnRun = _recorder.hasRecord() && record == _recorder.record() &&
                    record.level == _currentLevel && record.seed == _playerSeed;
    _nextReplay = record;
    if (_isInRun) {
        // From a run's end panel: the usual reset first, the replay behind it.
        _replayAfterReset = true;
        ResetGame();
    } else {
        BeginReplay();
    }
    return true;
}

void GameManager::BeginReplay() {
    if (_layout.level != _nextReplay.level || _levelSeed != _nextReplay.seed) {
        RelayLevel(_nextReplay.level, _nextReplay.seed);
    }
    ShowVehicle(_nextReplay.vehicle);
    _replayer.Load(_nextReplay);
    Log::Info("Replay of level " + std::to_string(_nextReplay.level));
    StartGame();
    if (!_isInRun) {
        EndReplay();
    }
}

void GameManager::EndReplay() {
    if (!_replayer.active()) {
        return;
    }
    _replayer.Stop();
    ShowVehicle(GetPlayer());
    LayOutForNextRun();
}

void GameManager::LayOutForNextRun() {
    const int level = _raceArmed ? _race.level : _currentLevel;
    const std::uint64_t seed = _raceArmed ? _race.seed : _playerSeed;
    if (_layout.level != level || _levelSeed != seed) {
        RelayLevel(level, seed);
    }
}

void GameManager::SetRace(const RunRecord& record, std::vector<GhostPose> path) {
    GhostVehicle* g = ghost.Get();
    if (!g) {
        return;
    }
    g->SetPath(std::move(path));
    _race = record;
    _raceArmed = true;
    if (!_isInRun && !_isResetting && !IsReplaying()) {
        LayOutForNextRun();
    }
    Log::Info("Race against a run of level " + std::to_string(record.level));
    // The menu names the level Play now plays.
    EventManager::Raise(Events::LevelChangeEvent(Events::E::Launch, _currentLevel));
}

void GameManager::RelayLevel(int level, std::uint64_t seed) {
    // The lane too, as a reset clears it: its sections take the new
    // level's colour as they come back.
    if (_pathPool) {
        _pathPool->DeactivateAll();
    }
    if (_coinPool) {
        _coinPool->DeactivateAll();
    }
    if (_obstaclePool) {
        _obstaclePool->DeactivateAll();
    }
    GenerateLevel(level, seed);
}

void GameManager::ShowVehicle(int vehicle) {
    const auto it = playerData.playerDictionary.find(static_cast<EnumPlayer>(vehicle));
    SpriteRenderer* sr = playerSpriteRenderer.Get();
    if (sr && it != playerData.playerDictionary.end()) {
        sr->sprite = it->second.sprite;
    }
}

void GameManager::OnVehicleJump(std::int64_t frame) {
    if (_isInRun && !_isResetting) {
        _recorder.Tap(frame);
    }
}

int GameManager::ReplayTapsDue(std::int64_t frame) {
    if (!_replayer.active()) {
        return 0;
    }
    const RunRecord& r = _replayer.record();
    // A run that was left through the pause panel is watched up to where
    // it was left, and no further.
    if (r.end == RunEnd::Open && frame >= r.endFrame && !_replayer.HasContinueAhead() &&
        _isRunLive && !_isResetting) {
        _isRunLive = false;
        if (PlayerController* vehicle = playerController.Get()) {
            vehicle->StopMoving();
        }
        _recorder.End(frame, RunEnd::Open);
        NoteRunEnd(RunEnd::Open);
        SettleRunSummary();
        ReturnMainMenu();
        return 0;
    }
    return _replayer.TakeTaps(frame);
}

void GameManager::NoteRunEnd(RunEnd end) {
    _summary.level = _layout.level;
    _summary.end = end;
    _summary.frames = VehicleFrame();
    if (const PlayerController* vehicle = playerController.Get()) {
        const Vec3 p = vehicle->transform().position();
        _summary.x = p.x;
        _summary.y = p.y;
    }
}

void GameManager::SettleRunSummary() {
    _summary.score = _score;
    _summary.coins = _runCoins;
    ++_summary.number;
}

bool GameManager::ReplayAfterCrash() {
    if (!_replayer.active()) {
        return false;
    }
    if (!_replayer.HasContinueAhead()) {
        // The record ends here. The player's own run ends on its game-over
        // panel again (no second offer of the continue it declined);
        // another player's goes back to the menu.
        if (_replayOwnRun) {
            UIManager::RenderPanel(EnumUI::GameOverPanel);
        } else {
            ReturnMainMenu();
        }
        return true;
    }
    // The offer shows, and is taken as the recorded player took it.
    UIManager::RenderPanel(EnumUI::ContinuePanel);
    const int run = _runNumber;
    Tween::DelayedCall(&gameObject(), kReplayContinueSeconds, [this, run] {
        if (run != _runNumber || !_replayer.active()) {
            return;
        }
        PlayerController* vehicle = playerController.Get();
        const std::int64_t frame = vehicle ? vehicle->liveFrames() : 0;
        // Side switches made while the vehicle stood still.
        for (int n = _replayer.TakeTaps(frame); n > 0 && vehicle; --n) {
            vehicle->Jump();
        }
        if (_replayer.TakeContinue(frame)) {
            ContinueGame();
        }
    });
    return true;
}

bool GameManager::ReplayAfterFinish() {
    if (_raceArmed && !_replayer.active()) {
        // The race is won: on the player's own level it is theirs to bank.
        _raceArmed = false;
        EventManager::Raise(Events::LevelChangeEvent(Events::E::Launch, _currentLevel));
        if (_race.level == _currentLevel) {
            return false;
        }
        ReturnMainMenu();
        return true;
    }
    if (!_replayer.active() || _replayOwnRun) {
        return false;
    }
    ReturnMainMenu();
    return true;
}

}  // namespace bv
