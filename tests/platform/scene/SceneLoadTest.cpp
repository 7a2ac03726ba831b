/*
 * Runs scene loads on a real Engine and checks which objects live, sleep or go, and in what order
 * their hooks fire. The fixture registers two small scenes whose builders store pointers and flags
 * in its fields, and each recorder writes its hooks to one shared log. Take returns that log and
 * empties it, so tests call it to drop earlier entries before the step they compare. LoadScene
 * between frames switches at once; from a hook it waits for the frame's end, as reloads and async
 * loads do.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/async/Routine.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/Frame.h"
#include "support/HookLog.h"

namespace bv {
namespace {

using test::Hook;
using test::HookLog;
using test::MakeRecorded;
using test::Recorder;

class SceneLoad : public ::testing::Test {
  protected:
    SceneLoad() {
        // Leaves out FixedUpdate, Update and LateUpdate only; Awake, Start and the rest are still
        // logged. Tests that compare ticks turn it on.
        log.recordTicks = false;
        // Build index 0: a loading scene with one object and a child;
        // build index 1: the game scene, built in three steps.
        engine.scenes().Register("Loading", [this](Scene& s) {
            Recorder* l = MakeRecorded(s, log, "L");
            MakeRecorded(s, log, "LChild", &l->gameObject());
            loading = l;
        });
        std::vector<SceneManager::Builder> steps;
        steps.emplace_back([this](Scene& s) {
            game = MakeRecorded(s, log, "G");
            // A scene is built whole before it wakes, like a template.
            gameSawLoading = s.Find("L") != nullptr;
        });
        steps.emplace_back([this](Scene& s) {
            MakeRecorded(s, log, "GChild", &game->gameObject());
            ++laterSteps;
        });
        steps.emplace_back([this](Scene& s) {
            // Earlier steps' objects exist, asleep.
            gameAsleepInLastStep = s.Find("G") == nullptr && game->RefTo(game);
            ++laterSteps;
        });
        engine.scenes().Register("Game", std::move(steps));
    }

    // Members are destroyed in reverse order, so the engine and its scene go before the log that
    // the recorders were given.
    HookLog log;
    Engine engine;
    // Must come after engine, which it is taken from. Tests go on using it after a switch: the
    // Scene object stays and only its contents are replaced.
    Scene& scene = engine.scene();
    // Set by the builders on each load and not cleared when the object goes, so tests take a Ref
    // beforehand to learn whether an old object is still alive.
    Recorder* loading = nullptr;
    Recorder* game = nullptr;
    // Starts true because the synchronous test expects false: a first step that never ran would
    // fail there.
    bool gameSawLoading = true;
    // Find passes over a sleeping object while a Ref to it is still valid, so the two together
    // mean built but not yet awake.
    bool gameAsleepInLastStep = false;
    int laterSteps = 0;
};

TEST_F(SceneLoad, LoadSceneReplacesTheObjectsAndKeepsPersistentOnes) {
    ASSERT_TRUE(engine.scenes().LoadScene(0));
    EXPECT_EQ(log.Take(), "L.Awake L.OnEnable LChild.Awake LChild.OnEnable");
    Recorder* keeper = MakeRecorded(scene, log, "K");
    Recorder* keptChild = MakeRecorded(scene, log, "KChild", &keeper->gameObject());
    scene.DontDestroyOnLoad(&keptChild->gameObject());  // keeps its root
    const Ref<Recorder> keeperRef = keeper->RefTo(keeper);
    const Ref<Recorder> loadingRef = loading->RefTo(loading);
    // Start runs in the first frame after waking, so this gets it over with before the switch; the
    // Take drops its entries.
    engine.Frame(test::kFrameNanos);
    log.Take();

    ASSERT_TRUE(engine.scenes().LoadScene("Game"));
    // OnDisable goes parent first and OnDestroy child first, and the old scene is gone entirely
    // before the new one wakes.
    EXPECT_EQ(log.Take(),
              "L.OnDisable LChild.OnDisable LChild.OnDestroy L.OnDestroy G.Awake G.OnEnable "
              "GChild.Awake GChild.OnEnable");
    // The old objects were already destroyed when the first step ran; an async load builds beside
    // them instead.
    EXPECT_FALSE(gameSawLoading);
    EXPECT_EQ(laterSteps, 2);  // every step, at once
    EXPECT_FALSE(loadingRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(keptChild->transform().parent(), &keeper->transform());
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(scene.objectCount(), 4u);  // K, KChild, G, GChild
}

TEST_F(SceneLoad, LoadSceneFromAHookWaitsForTheFrameEnd) {
    engine.scenes().LoadScene(0);
    engine.Frame(test::kFrameNanos);
    log.recordTicks = true;
    log.Take();
    loading->On(Hook::Update, [this] { engine.scenes().LoadScene(1); });
    engine.Frame(test::kFrameNanos);
    // The caller keeps running this frame; the switch happens at its end.
    EXPECT_EQ(log.Take(),
              "L.FixedUpdate LChild.FixedUpdate L.Update LChild.Update L.LateUpdate "
              "LChild.LateUpdate L.OnDisable LChild.OnDisable LChild.OnDestroy L.OnDestroy "
              "G.Awake G.OnEnable GChild.Awake GChild.OnEnable");
    // Objects woken at a frame's end start in the next frame, and both Starts come before the
    // first FixedUpdate.
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(),
              "G.Start GChild.Start G.FixedUpdate GChild.FixedUpdate G.Update GChild.Update "
              "G.LateUpdate GChild.LateUpdate");
}

TEST_F(SceneLoad, UnknownSceneIsRefusedAndChangesNothing) {
    engine.scenes().LoadScene(0);
    log.Take();
    EXPECT_FALSE(engine.scenes().LoadScene(5));
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    // A refused async load still returns an operation, already done, so a caller can wait on it
    // without a special case.
    const auto op = engine.scenes().LoadSceneAsync(-1);
    EXPECT_TRUE(op->isDone);
    engine.RunFor(0.2);
    // Only the Starts left over from loading scene 0: nothing was disabled, destroyed or woken.
    EXPECT_EQ(log.Take(), "L.Start LChild.Start");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
}

TEST_F(SceneLoad, LoadSceneAsyncBuildsAStepAFrameThenReplacesTheScene) {
    engine.scenes().LoadScene(0);
    engine.Frame(test::kFrameNanos);
    log.recordTicks = true;
    log.Take();
    const auto op = engine.scenes().LoadSceneAsync(1);
    EXPECT_EQ(op->progress, 0.0f);
    // The share of the steps built, up to 0.9 for all of them; the frame
    // that builds the last one switches. The old scene runs on meanwhile and
    // the new one sleeps.
    const float expected[] = {0.3f, 0.6f};
    // One of three steps is built per frame: 0.9 * 1/3 = 0.3, then 0.9 * 2/3 = 0.6. The third
    // frame builds and switches, so progress goes straight to 1.
    for (const float p : expected) {
        engine.Frame(test::kFrameNanos);
        EXPECT_FLOAT_EQ(op->progress, p);
        EXPECT_FALSE(op->isDone);
        EXPECT_EQ(log.Take(),
                  "L.FixedUpdate LChild.FixedUpdate L.Update LChild.Update L.LateUpdate "
                  "LChild.LateUpdate");
        EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
    }
    engine.Frame(test::kFrameNanos);
    EXPECT_TRUE(gameSawLoading);
    EXPECT_TRUE(gameAsleepInLastStep);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(log.Take(),
              "L.FixedUpdate LChild.FixedUpdate L.Update LChild.Update L.LateUpdate "
              "LChild.LateUpdate L.OnDisable LChild.OnDisable LChild.OnDestroy L.OnDestroy "
              "G.Awake G.OnEnable GChild.Awake GChild.OnEnable");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
}

TEST_F(SceneLoad, AnObjectTheOldSceneMakesDuringALoadGoesWithIt) {
    engine.scenes().LoadScene(0);
    engine.Frame(test::kFrameNanos);
    const auto op = engine.scenes().LoadSceneAsync(1);
    engine.Frame(test::kFrameNanos);
    // Made between two build steps, so it has to be counted with the running scene and not with
    // the half-built one.
    Recorder* late = MakeRecorded(scene, log, "Late");
    const Ref<Recorder> lateRef = late->RefTo(late);
    EXPECT_TRUE(late->gameObject().activeInHierarchy());  // not mistaken for the new scene's
    engine.RunFor(0.2);
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(lateRef);
}

TEST_F(SceneLoad, ReloadRebuildsEverythingAtTheNextSwitchPoint) {
    engine.scenes().LoadScene(1);
    Recorder* keeper = MakeRecorded(scene, log, "K");
    scene.DontDestroyOnLoad(&keeper->gameObject());
    const Ref<Recorder> keeperRef = keeper->RefTo(keeper);
    const Ref<Recorder> firstRef = game->RefTo(game);
    engine.Frame(test::kFrameNanos);
    log.Take();

    // Asked between frames, it still waits for the frame's end.
    ASSERT_TRUE(engine.scenes().ReloadActiveScene());
    // LoadScene at this point would have switched already; a reload only notes the request, so the
    // old object still lives.
    EXPECT_TRUE(firstRef);
    engine.Frame(test::kFrameNanos);
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(keeperRef);         // the kept objects go too: the scene makes them again
    ASSERT_TRUE(game->RefTo(game));  // the new one
    EXPECT_TRUE(game->gameObject().activeInHierarchy());
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_EQ(scene.objectCount(), 2u);  // G, GChild
}

TEST_F(SceneLoad, HeldActivationWaitsUntilAllowed) {
    engine.scenes().LoadScene(0);
    const auto op = engine.scenes().LoadSceneAsync(1);
    // Has to be cleared before the frame that builds the last step, or that frame would switch.
    op->allowSceneActivation = false;
    engine.RunFor(1.0);
    EXPECT_FALSE(op->isDone);
    // 0.9 means that all three steps are built and only the switch is left.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    ASSERT_NE(game, nullptr);  // built, asleep
    EXPECT_EQ(log.Take().find("G.Awake"), std::string::npos);
    EXPECT_FALSE(game->gameObject().activeInHierarchy());
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 0);
    op->allowSceneActivation = true;
    // Setting the flag does not switch by itself; the next frame does.
    engine.Frame(test::kFrameNanos);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(game->gameObject().activeInHierarchy());
}

// The coroutine keeps its own copy of op, but seen and scene are references and must outlive it.
// Find passes over sleeping objects, so "resumed in game" shows that the switch was over before
// the routine went on.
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
    // This routine belongs to an object of the old scene, so the switch ends it at its co_await
    // and the second push never happens.
    loading->StartRoutine(AwaitLoad(op, doomed, scene));
    engine.RunFor(1.0);
    EXPECT_EQ(kept, (std::vector<std::string>{"waiting", "resumed in game"}));
    EXPECT_EQ(doomed, (std::vector<std::string>{"waiting"}));
    // One routine ran to its end and the other was dropped with its object; neither is left
    // behind.
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

}  // namespace
}  // namespace bv
