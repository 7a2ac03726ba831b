/*
 * Checks the exact order in which component hooks run, by having recorder components write
 * "label.Hook" entries into one shared log. Take returns the entries and empties the log, so each
 * expectation covers only what happened since the last call. Creating, activating and reparenting
 * run their hooks at once, while Start, the ticks and deferred destruction wait for an engine
 * frame. Actions attached to a hook with On change the scene in the middle of a wake, update or
 * destroy pass, where the order is most easily broken.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"
#include "support/Frame.h"
#include "support/HookLog.h"

namespace bv {
namespace {

using test::Hook;
using test::HookLog;
using test::MakeRecorded;
using test::Recorder;

// Frames of test::kFrameNanos (60 fps): the first runs no fixed step
// (16.7 ms < 20 ms).

class Lifecycle : public ::testing::Test {
  protected:
    HookLog log;  // outlives the engine: its teardown still runs hooks
    Engine engine;
    Scene& scene = engine.scene();

    // Takes the parent as a recorder, so tests can build trees without handling game objects. An
    // active object wakes inside this call, unless its parent is inactive or a build scope is
    // open.
    Recorder* Make(const std::string& label, Recorder* parent = nullptr, bool active = true) {
        return MakeRecorded(scene, log, label, parent ? &parent->gameObject() : nullptr, active);
    }
};

TEST_F(Lifecycle, CreatedActiveAwakesAndEnablesAtOnceThenStartsBeforeFirstUpdate) {
    Make("A");
    EXPECT_EQ(log.Take(), "A.Awake A.OnEnable");
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "A.Start A.Update A.LateUpdate");
    // Two frames add up to 33.3 ms, enough for one fixed step of 20 ms with 13.3 ms left over.
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "A.FixedUpdate A.Update A.LateUpdate");
}

TEST_F(Lifecycle, StartRunsOnceAndBeforeTheFirstFixedUpdate) {
    Recorder* a = Make("A");
    log.Take();
    engine.Frame(20'000'000);  // exactly one fixed step
    EXPECT_EQ(log.Take(), "A.Start A.FixedUpdate A.Update A.LateUpdate");

    // Switching the object off and on again must not bring a second Start.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    engine.Frame(20'000'000);
    EXPECT_EQ(log.Take(), "A.OnDisable A.OnEnable A.FixedUpdate A.Update A.LateUpdate");
}

TEST_F(Lifecycle, CreatedInactiveGetsNoHookUntilItsFirstActivation) {
    Recorder* a = Make("A", nullptr, false);
    engine.RunFor(0.1);
    EXPECT_EQ(log.Take(), "");
    EXPECT_FALSE(a->isActiveAndEnabled());

    a->gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), "A.Awake A.OnEnable");
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), "A.OnDisable A.OnEnable");  // Awake only once
}

TEST_F(Lifecycle, ActivatingAParentWakesOnlyTheChildrenThatAreActiveSelf) {
    Recorder* p = Make("P", nullptr, false);
    Recorder* on = Make("On", p);
    Recorder* off = Make("Off", p, false);
    Recorder* grandchild = Make("G", on);
    Recorder* underOff = Make("U", off);
    EXPECT_EQ(log.Take(), "");

    // Waking goes depth first, each parent before its children. Off is skipped because its own
    // flag is off, and U with it, although U's own flag is on.
    p->gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), "P.Awake P.OnEnable On.Awake On.OnEnable G.Awake G.OnEnable");
    EXPECT_TRUE(grandchild->gameObject().activeInHierarchy());
    EXPECT_FALSE(off->gameObject().activeInHierarchy());
    EXPECT_TRUE(underOff->gameObject().activeSelf());
    EXPECT_FALSE(underOff->gameObject().activeInHierarchy());

    // Only the state within the hierarchy changes; the children keep their own flags, so a later
    // activation of P could bring them back.
    p->gameObject().SetActive(false);
    EXPECT_EQ(log.Take(), "P.OnDisable On.OnDisable G.OnDisable");
    EXPECT_TRUE(on->gameObject().activeSelf());
    EXPECT_FALSE(on->gameObject().activeInHierarchy());
    EXPECT_FALSE(grandchild->gameObject().activeInHierarchy());
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    Recorder* parent = Make("P", nullptr, false);
    Recorder* a = Make("A");
    log.Take();
    // A move under an inactive parent has the same effect as deactivation, and moving back to the
    // root enables again without a second Awake.
    a->transform().SetParent(&parent->transform());
    EXPECT_EQ(log.Take(), "A.OnDisable");
    a->transform().SetParent(nullptr);
    EXPECT_EQ(log.Take(), "A.OnEnable");
}

TEST_F(Lifecycle, ObjectDeactivatedInItsOwnAwakeGetsNoOnEnable) {
    Recorder* a = Make("A", nullptr, false);
    Recorder* child = Make("C", a);
    // By the time Awake returns the object is inactive again, so its OnEnable is dropped and the
    // walk does not go on to the child.
    a->On(Hook::Awake, [a] { a->gameObject().SetActive(false); });
    a->gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), "A.Awake");
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_FALSE(a->gameObject().activeSelf());
    engine.RunFor(0.1);
    EXPECT_EQ(log.Take(), "");  // neither Start nor ticks while inactive

    // Removes the action so that this activation can go through. A has already had its Awake and
    // gets only OnEnable, while C wakes for the first time.
    a->On(Hook::Awake, nullptr);
    a->gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), "A.OnEnable C.Awake C.OnEnable");
}

TEST_F(Lifecycle, DisablingAComponentStopsItsTicksButNotItsObject) {
    Recorder* a = Make("A");
    engine.Frame(test::kFrameNanos);
    log.Take();
    a->SetEnabled(false);
    EXPECT_EQ(log.Take(), "A.OnDisable");
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "");
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    a->SetEnabled(true);
    engine.Frame(test::kFrameNanos);
    // Fixed time kept running while the component was disabled: 13.3 ms were left after the second
    // frame, and 16.7 ms more make 30 ms, enough for one step.
    EXPECT_EQ(log.Take(), "A.OnEnable A.FixedUpdate A.Update A.LateUpdate");
}

TEST_F(Lifecycle, HooksThatDeactivateOrDestroyObjectsDuringTheUpdateWalkAreSafe) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Recorder* c = Make("C");
    Recorder* d = Make("D");
    Make("E");
    engine.Frame(test::kFrameNanos);
    log.Take();
    // A is destroyed only at the end of the frame, so it still gets its LateUpdate, whereas B is
    // inactive before the walk reaches it and loses its Update.
    a->On(Hook::Update, [&] {
        b->gameObject().SetActive(false);  // later in the walk: skipped from now on
        scene.Destroy(&a->gameObject());   // itself, deferred
    });
    // D goes at once, before its turn, so the walk must step over a component that no longer
    // exists. C switches itself off and so gets no LateUpdate.
    c->On(Hook::Update, [&] {
        scene.DestroyImmediate(&d->gameObject());  // a later one, at once
        c->gameObject().SetActive(false);          // itself
    });
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(),
              "A.FixedUpdate B.FixedUpdate C.FixedUpdate D.FixedUpdate E.FixedUpdate "
              "A.Update B.OnDisable C.Update D.OnDisable D.OnDestroy C.OnDisable E.Update "
              "A.LateUpdate E.LateUpdate A.OnDisable A.OnDestroy");
    // Only E is left to tick: A and D are destroyed, B and C merely inactive.
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "E.FixedUpdate E.Update E.LateUpdate");
}

TEST_F(Lifecycle, StartThatDestroysOrDeactivatesNewObjectsSkipsTheirStart) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Recorder* c = Make("C");
    Make("D");
    // Leaves the update hooks out of the log, so the expectation shows only waking, starting and
    // destruction.
    log.recordTicks = false;
    log.Take();
    // Runs while B, C and D are still waiting for their Start. The pass has to drop B, pass over C
    // and pick up E, which joins behind D.
    a->On(Hook::Start, [&] {
        scene.DestroyImmediate(&b->gameObject());
        c->gameObject().SetActive(false);
        Make("E");  // made during the pass: starts in it too
    });
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(),
              "A.Start B.OnDisable B.OnDestroy C.OnDisable E.Awake E.OnEnable D.Start E.Start");
    // C has not had its Start yet, so it is still due and comes in the first frame after
    // activation.
    c->gameObject().SetActive(true);
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "C.OnEnable C.Start");
}

TEST_F(Lifecycle, ChildLeavingItsParentWhileWakingDoesNotStopItsSiblingsWaking) {
    Recorder* p = Make("P", nullptr, false);
    Recorder* a = Make("A", p);
    Recorder* b = Make("B", p);
    // A takes itself out of P's child list while P is walking that list, which must not make the
    // walk miss B. As a root A is still active, so it gets its OnEnable as well.
    a->On(Hook::Awake, [a] { a->transform().SetParent(nullptr); });
    p->gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), "P.Awake P.OnEnable A.Awake A.OnEnable B.Awake B.OnEnable");
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_TRUE(b->gameObject().activeInHierarchy());
}

TEST_F(Lifecycle, SiblingDestroyedWhileTheParentDeactivatesStillLeavesTheTreeConsistent) {
    Recorder* p = Make("P");
    Recorder* a = Make("A", p);
    Recorder* b = Make("B", p);
    Recorder* c = Make("C", p);
    log.Take();
    // A is already disabled at this point, so only its OnDestroy follows. Removing it moves B and
    // C one place forward in the child list; a walk by plain index would then pass over C.
    b->On(Hook::OnDisable, [&] { scene.DestroyImmediate(&a->gameObject()); });
    p->gameObject().SetActive(false);
    EXPECT_EQ(log.Take(), "P.OnDisable A.OnDisable B.OnDisable A.OnDestroy C.OnDisable");
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    EXPECT_EQ(p->transform().childCount(), 2);
}

TEST_F(Lifecycle, DestroyWaitsForTheFrameEndAndDisablesBeforeDestroying) {
    Recorder* a = Make("A");
    Recorder* child = Make("C", a);
    Recorder* grandchild = Make("G", child);
    engine.Frame(test::kFrameNanos);
    log.Take();
    log.recordTicks = false;
    // The reference and the id are two ways to notice that an object is gone. Both are taken
    // before the destruction, because the plain pointers may not be used after it.
    const Ref<Recorder> ref = a->RefTo(a);
    const ObjectId gid = grandchild->gameObject().id();
    const std::size_t before = scene.objectCount();

    // Only marks the tree: the pending flag reaches child and grandchild at once, but no hook runs
    // and the reference still holds until the frame ends.
    scene.Destroy(&a->gameObject());
    scene.Destroy(&a->gameObject());  // twice: harmless
    EXPECT_TRUE(ref);
    EXPECT_TRUE(child->gameObject().IsDestroyPending());
    EXPECT_TRUE(grandchild->gameObject().IsDestroyPending());
    EXPECT_EQ(log.Take(), "");

    engine.Frame(test::kFrameNanos);
    // The whole tree is disabled first, parents before children; then it is destroyed from the
    // bottom up, so a parent's OnDestroy comes after those of its children.
    EXPECT_EQ(log.Take(),
              "A.OnDisable C.OnDisable G.OnDisable G.OnDestroy C.OnDestroy A.OnDestroy");
    EXPECT_FALSE(ref);
    EXPECT_EQ(ObjectRegistry::Resolve(gid), nullptr);
    EXPECT_EQ(scene.objectCount(), before - 3);
}

TEST_F(Lifecycle, DestroyThenDestroyImmediateDestroysOnce) {
    Recorder* a = Make("A");
    log.Take();
    scene.Destroy(&a->gameObject());
    // Overtakes the request already queued. The frame below then reaches the end-of-frame pass,
    // which must not touch the destroyed object again.
    scene.DestroyImmediate(&a->gameObject());
    EXPECT_EQ(log.Take(), "A.OnDisable A.OnDestroy");
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "");
}

TEST_F(Lifecycle, ObjectThatNeverWokeIsDestroyedWithoutHooks) {
    Recorder* a = Make("A", nullptr, false);
    // Awake never ran, so there is nothing for OnDisable or OnDestroy to undo, but the object is
    // still removed from the scene.
    scene.Destroy(&a->gameObject());
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(Lifecycle, OnDestroyMayDestroyMoreObjectsInTheSameFlush) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    log.recordTicks = false;
    engine.Frame(test::kFrameNanos);
    log.Take();
    // B is queued while the queue is being worked off. It must go in the same frame, so the pass
    // cannot stop at the length the queue had when it began.
    a->On(Hook::OnDestroy, [&] { scene.Destroy(&b->gameObject()); });
    scene.Destroy(&a->gameObject());
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "A.OnDisable A.OnDestroy B.OnDisable B.OnDestroy");
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(Lifecycle, TemplateObjectsWakeOnlyAfterTheWholeTemplateIsBuilt) {
    // Notes during Awake what is already in place. The -1 tells an Awake that never ran apart from
    // one that saw zero.
    struct Configured : Component {
        int speed = 0;
        int speedSeenInAwake = -1;
        int childrenSeenInAwake = -1;
        void Awake() override {
            speedSeenInAwake = speed;
            childrenSeenInAwake = transform().childCount();
        }
    };
    Configured* configured = nullptr;
    // Used inside the other template, so that ending this inner build is shown not to wake
    // anything early.
    const Template inner = [&](Scene& s) {
        GameObject* o = s.CreateObject("Inner");
        o->AddComponent<Recorder>(log, "Inner");
        return o;
    };
    const Template outer = [&](Scene& s) {
        GameObject* root = s.CreateObject("Root");
        root->AddComponent<Recorder>(log, "Root");
        configured = root->AddComponent<Configured>();
        // Set after AddComponent returns, yet Awake must see it; that works only because waking is
        // held back until the template is complete.
        configured->speed = 7;
        GameObject* child = s.CreateObject("Child", &root->transform());
        child->AddComponent<Recorder>(log, "Child");
        s.Instantiate(inner, &child->transform());
        EXPECT_EQ(log.Take(), "");  // nothing woke while building
        return root;
    };
    // An active parent, so without the holding back each new object would wake as soon as it was
    // created.
    Recorder* holder = Make("Holder");
    log.Take();

    GameObject* root = scene.Instantiate(outer, &holder->transform());
    EXPECT_EQ(log.Take(),
              "Root.Awake Root.OnEnable Child.Awake Child.OnEnable Inner.Awake Inner.OnEnable");
    EXPECT_EQ(configured->speedSeenInAwake, 7);
    // Inner hangs below Child and not below Root, so Root sees a single direct child.
    EXPECT_EQ(configured->childrenSeenInAwake, 1);
    EXPECT_EQ(root->transform().parent(), &holder->transform());
}

TEST_F(Lifecycle, NestedBuildScopesWakeWhenTheOutermostCloses) {
    {
        Scene::BuildScope outer(scene);
        Make("A");
        {
            Scene::BuildScope inner(scene);
            Make("B");
        }
        // The inner scope has closed, but the outer one is open and still holds both objects.
        EXPECT_EQ(log.Take(), "");
    }
    EXPECT_EQ(log.Take(), "A.Awake A.OnEnable B.Awake B.OnEnable");
}

TEST_F(Lifecycle, WakeHookDestroyingAnotherHeldObjectAtOnceIsSafe) {
    // Declared outside the block because the hook holds it by reference and runs only when the
    // scope's destructor wakes the objects.
    Recorder* b = nullptr;
    {
        Scene::BuildScope scope(scene);
        Recorder* a = Make("A");
        b = Make("B");
        Make("C");
        // B is still in the list of objects to wake when it is destroyed, so the wake pass must
        // skip its entry and go on to C.
        a->On(Hook::Awake, [&] { scene.DestroyImmediate(&b->gameObject()); });
    }
    // B never woke, so it gets no OnDestroy either.
    EXPECT_EQ(log.Take(), "A.Awake A.OnEnable C.Awake C.OnEnable");
    EXPECT_EQ(scene.objectCount(), 2u);
}

TEST_F(Lifecycle, AddComponentWakesAtOnceOnlyOnAnActiveObject) {
    GameObject* live = scene.CreateObject("Live");
    GameObject* asleep = scene.CreateObject("Asleep", nullptr, false);
    live->AddComponent<Recorder>(log, "L");
    asleep->AddComponent<Recorder>(log, "S");
    EXPECT_EQ(log.Take(), "L.Awake L.OnEnable");
    asleep->SetActive(true);
    EXPECT_EQ(log.Take(), "S.Awake S.OnEnable");
}

TEST_F(Lifecycle, ComponentAddedInAwakeWakesOnceAndStartsWithTheOthers) {
    GameObject* o = scene.CreateObject("O", nullptr, false);
    Recorder* first = o->AddComponent<Recorder>(log, "First");
    // The new component wakes completely inside First's Awake, before First is enabled. Start
    // follows the order of enabling, so Added starts ahead of First.
    first->On(Hook::Awake, [&] { o->AddComponent<Recorder>(log, "Added"); });
    o->SetActive(true);
    EXPECT_EQ(log.Take(), "First.Awake Added.Awake Added.OnEnable First.OnEnable");
    log.recordTicks = false;
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "Added.Start First.Start");
}

TEST_F(Lifecycle, FindWithTagSeesActiveTaggedObjectsOnly) {
    GameObject* player = scene.CreateObject("Player");
    player->tag = "Player";
    GameObject* hidden = scene.CreateObject("Hidden", nullptr, false);
    // Created before the active object with the same tag, so a search that ignored the active
    // state would come upon this one first.
    hidden->tag = "Finish";
    GameObject* obstacle = scene.CreateObject("Obstacle");
    obstacle->tag = "Finish";

    EXPECT_EQ(scene.FindWithTag("Player"), player);
    EXPECT_EQ(scene.FindWithTag("Finish"), obstacle);
    EXPECT_EQ(scene.FindWithTag("Nothing"), nullptr);
    std::vector<GameObject*> all;
    scene.FindObjectsWithTag("Finish", all);
    EXPECT_EQ(all, std::vector<GameObject*>{obstacle});

    // The pointer must not be used once the frame has run, so the check after it goes by the tag
    // alone.
    scene.Destroy(player);
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(scene.FindWithTag("Player"), nullptr);
}

}  // namespace
}  // namespace bv
