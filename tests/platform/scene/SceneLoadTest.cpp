#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/async/Routine.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/HookLog.h"

namespace bv {
namespace {

using test::Hook;
using test::HookLog;
using test::MakeRecorded;
using test::Recorder;

constexpr std::int64_t kFrame = 16'666'667;

class SceneLoad : public ::testing::Test {
  protected:
    SceneLoad() {
        log.recordTicks = false;
        // Build index 0: a loading scene with one object and a child;
        // build index 1: the game scene.
        engine.scenes().Register("Loading", [this](Scene& s) {
            Recorder* l = MakeRecorded(s, log, "L");
            MakeRecorded(s, log, "LChild", &l->gameObject());
            loading = l;
        });
        engine.scenes().Register("Game", [this](Scene& s) {
            game = MakeRecorded(s, log, "G");
            // A scene is built whole before it wakes, like a template.
            gameSawLoading = s.Find("L") != nullptr;
        });
    }

    HookLog log;
    Engine engine;
    Scene& scene = engine.scene();
    Recorder* loading = nullptr;
    Recorder* game = nullptr;
    bool gameSawLoading = true;
};

TEST_F(SceneLoad, LoadSceneReplacesTheObjectsAndKeepsPersistentOnes) {
    ASSERT_TRUE(engine.scenes().LoadScene(0));
    EXPECT_EQ(log.Take(), "L.Awake L.OnEnable LChild.Awake LChild.OnEnable");
    Recorder* keeper = MakeRecorded(scene, log, "K");
    Recorder* keptChild = MakeRecorded(scene, log, "KChild", &keeper->gameObject());
    scene.DontDestroyOnLoad(&keptChild->gameObject());  // keeps its root
    const Ref<Recorder> keeperRef = keeper->RefTo(keeper);
    const Ref<Recorder> loadingRef = loading->RefTo(loading);
    engine.Frame(kFrame);
    log.Take();

    ASSERT_TRUE(engine.scenes().LoadScene("Game"));
    EXPECT_EQ(log.Take(),
              "L.OnDisable LChild.OnDisable LChild.OnDestroy L.OnDestroy G.Awake G.OnEnable");
    EXPECT_FALSE(gameSawLoading);
    EXPECT_FALSE(loadingRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(keptChild->transform().parent(), &keeper->transform());
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(scene.objectCount(), 3u);  // K, KChild, G
}

TEST_F(SceneLoad, LoadSceneFromAHookWaitsForTheFrameEnd) {
    engine.scenes().LoadScene(0);
    engine.Frame(kFrame);
    log.recordTicks = true;
    log.Take();
    loading->On(Hook::Update, [this] { engine.scenes().LoadScene(1); });
    engine.Frame(kFrame);
    // The caller keeps running this frame; the switch happens at its end.
    EXPECT_EQ(log.Take(),
              "L.FixedUpdate LChild.FixedUpdate L.Update LChild.Update L.LateUpdate "
              "LChild.LateUpdate L.OnDisable LChild.OnDisable LChild.OnDestroy L.OnDestroy "
              "G.Awake G.OnEnable");
    engine.Frame(kFrame);
    EXPECT_EQ(log.Take(), "G.Start G.FixedUpdate G.Update G.LateUpdate");
}

TEST_F(SceneLoad, UnknownSceneIsRefusedAndChangesNothing) {
    engine.scenes().LoadScene(0);
    log.Take();
    EXPECT_FALSE(engine.scenes().LoadScene(5));
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    const auto op = engine.scenes().LoadSceneAsync(-1);
    EXPECT_TRUE(op->isDone);
    engine.RunFor(0.2);
    EXPECT_EQ(log.Take(), "L.Start LChild.Start");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
}

TEST_F(SceneLoad, LoadSceneAsyncReportsRisingProgressThenReplacesTheScene) {
    engine.scenes().LoadScene(0);
    engine.Frame(kFrame);
    log.Take();
    const auto op = engine.scenes().LoadSceneAsync(1);
    std::vector<float> progress{op->progress};
    int frames = 0;
    while (!op->isDone && frames < 100) {
        EXPECT_NE(loading->RefTo(loading).Get(), nullptr);  // the old scene lives on meanwhile
        engine.Frame(kFrame);
        progress.push_back(op->progress);
        ++frames;
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GT(frames, 1);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GT(progress[i], progress[i - 1]) << "sample " << i;
    }
    EXPECT_LT(progress[progress.size() - 2], 1.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(log.Take(),
              "L.OnDisable LChild.OnDisable LChild.OnDestroy L.OnDestroy G.Awake G.OnEnable");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
}

TEST_F(SceneLoad, HeldActivationWaitsUntilAllowed) {
    engine.scenes().LoadScene(0);
    const auto op = engine.scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    engine.RunFor(1.0);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(game, nullptr);
    op->allowSceneActivation = true;
    engine.Frame(kFrame);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(game, nullptr);
}

Routine AwaitLoad(std::shared_ptr<AsyncOperation> op, std::vector<std::string>& seen,
                  Scene& scene) {
    seen.push_back("waiting");
    co_await WaitForSceneLoad{op};
    seen.push_back(scene.Find("G") ? "resumed in game" : "resumed early");
}

TEST_F(SceneLoad, PersistentRoutineResumesAfterTheLoadAndALoadingSceneOneEnds) {
    engine.scenes().LoadScene(0);
    Recorder* keeper = MakeRecorded(scene, log, "K");
    scene.DontDestroyOnLoad(&keeper->gameObject());
    const auto op = engine.scenes().LoadSceneAsync(1);
    std::vector<std::string> kept, doomed;
    keeper->StartRoutine(AwaitLoad(op, kept, scene));
    loading->StartRoutine(AwaitLoad(op, doomed, scene));
    engine.RunFor(1.0);
    EXPECT_EQ(kept, (std::vector<std::string>{"waiting", "resumed in game"}));
    EXPECT_EQ(doomed, (std::vector<std::string>{"waiting"}));
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

}  // namespace
}  // namespace bv
