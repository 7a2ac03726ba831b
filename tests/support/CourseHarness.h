#pragma once
// The real game scene, headless, on an in-memory store: for tests and
// benchmarks of the course. The store is prepared before Start(), which runs
// the first frame (GameManager's start-up and the level generation).
#include <string>
#include <utility>
#include <vector>

#include "content/GameScene.h"
#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"

namespace bv::test {

class CourseHarness {
  public:
    struct LogLine {
        LogKind kind;
        std::string text;
    };

    CourseHarness() {
        PlayerPrefs::Install(&store);
        _logId = Log::AddCallback([this](LogKind kind, std::string_view text) {
            logs.push_back({kind, std::string(text)});
        });
    }
    ~CourseHarness() {
        Log::RemoveCallback(_logId);
        engine.scene().Clear();
        PlayerPrefs::Install(nullptr);
    }
    CourseHarness(const CourseHarness&) = delete;
    CourseHarness& operator=(const CourseHarness&) = delete;

    // A store as a returning player leaves it: the first run is over and
    // `level` is the level to play (set before Start).
    void ReturningPlayerAt(int level) {
        store.SetInt(GameManager::InitKey, 1);
        store.SetInt(GameManager::LevelKey, level);
    }

    // Builds the scene; `customise` may change scene data before anything
    // wakes. The objects are awake (created) when it returns.
    template <typename F>
    void Build(F&& customise) {
        Scene::BuildScope scope(engine.scene());
        objects = BuildGameScene(engine.scene());
        customise(objects);
    }
    // The first frame: GameManager's start-up and the level generation.
    void FirstFrame() { engine.Frame(FrameNanos(60)); }
    template <typename F>
    void Start(F&& customise) {
        Build(std::forward<F>(customise));
        FirstFrame();
    }
    void Start() {
        Start([](GameSceneObjects&) {});
    }

    GameManager& gm() const { return *objects.gameManager; }

    bool Logged(LogKind kind, const std::string& text) const {
        for (const auto& l : logs) {
            if (l.kind == kind && l.text == text) {
                return true;
            }
        }
        return false;
    }
    int CountLogs(LogKind kind) const {
        int n = 0;
        for (const auto& l : logs) {
            n += l.kind == kind;
        }
        return n;
    }

    MemoryStore store;
    Engine engine;
    GameSceneObjects objects;
    std::vector<LogLine> logs;

  private:
    int _logId = 0;
};

}  // namespace bv::test
