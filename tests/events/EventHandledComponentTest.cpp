/*
 * Runs one test body against two listener classes with different bases, to check that both hear
 * CoinUpdateEvent only while enabled and active in the hierarchy. The bus is static and shared, so
 * the fixture counts registrations relative to a baseline taken in SetUp. The test walks a
 * listener through activation, its parent's toggling, disabling and destruction, raising events
 * with rising amounts along the way.
 */
#include <gtest/gtest.h>

#include <memory>

#include "events/EventCoreComponent.h"
#include "events/EventHandledComponent.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"

namespace {

using Bus = KasmoModules::EventCore::Managers::EventManager;
template <typename T>
using Delegate = Bus::EventDelegate<T>;
using Events::CoinUpdateEvent;
using Events::E;

// The game's base: subscribes in OnEnable, unsubscribes in OnDisable.
class GameListener : public Modules::EventSystem::Scripts::Components::EventHandledComponent {
  public:
    int heard = 0;
    // No event in the test carries -1, so this value means nothing was heard yet.
    int lastAmount = -1;

  protected:
    void SubscribeEvents() override {
        Bus::AddListener(Delegate<CoinUpdateEvent>(this, &GameListener::HandleOnCoinUpdateEvent));
    }
    // Builds a fresh delegate from the same object and method, so removal depends on the bus
    // matching delegates by value.
    void UnSubscribeEvents() override {
        Bus::RemoveListener(
            Delegate<CoinUpdateEvent>(this, &GameListener::HandleOnCoinUpdateEvent));
    }

  private:
    void HandleOnCoinUpdateEvent(const CoinUpdateEvent& e) {
        ++heard;
        lastAmount = e.NewAmount;
    }
};

// The module's own base, with the same contract.
class ModuleListener : public KasmoModules::EventCore::Components::EventCoreComponent {
  public:
    int heard = 0;
    int lastAmount = -1;
    void SubscribeEvents() override {
        Bus::AddListener(Delegate<CoinUpdateEvent>(this, &ModuleListener::HandleOnCoinUpdateEvent));
    }
    // Spelled with a small s, unlike the other base's method; override makes the compiler reject a
    // mix-up.
    void UnsubscribeEvents() override {
        Bus::RemoveListener(
            Delegate<CoinUpdateEvent>(this, &ModuleListener::HandleOnCoinUpdateEvent));
    }

  private:
    void HandleOnCoinUpdateEvent(const CoinUpdateEvent& e) {
        ++heard;
        lastAmount = e.NewAmount;
    }
};

template <typename Listener>
class SubscribingComponent : public ::testing::Test {
  protected:
    void SetUp() override { _baseline = Bus::DelegateLookupCount(); }
    // The engine is local to the test body and gone by now, so a registration that outlived it
    // shows here.
    void TearDown() override { EXPECT_EQ(Bus::DelegateLookupCount(), _baseline); }
    int Registered() const { return Bus::DelegateLookupCount() - _baseline; }

  private:
    int _baseline = 0;
};

using Listeners = ::testing::Types<GameListener, ModuleListener>;
TYPED_TEST_SUITE(SubscribingComponent, Listeners);

TYPED_TEST(SubscribingComponent, HearsEventsOnlyWhileActiveInTheHierarchy) {
    bv::Engine engine;
    bv::Scene& scene = engine.scene();
    bv::GameObject* parent = scene.CreateObject("parent");
    bv::GameObject* object = scene.CreateObject("listener", &parent->transform(), false);
    auto* listener = object->AddComponent<TypeParam>();

    Bus::Raise(CoinUpdateEvent(E::Launch, 1));
    EXPECT_EQ(listener->heard, 0) << "an object created inactive is deaf";
    EXPECT_EQ(this->Registered(), 0);

    object->SetActive(true);
    Bus::Raise(CoinUpdateEvent(E::Launch, 2));
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(listener->lastAmount, 2);

    parent->SetActive(false);  // inactive through its parent
    Bus::Raise(CoinUpdateEvent(E::Launch, 3));
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(this->Registered(), 0);

    // The count stands at 1, so amount 4 must make it 2; a second registration left by the
    // toggling would make it 3.
    parent->SetActive(true);
    parent->SetActive(false);
    parent->SetActive(true);
    Bus::Raise(CoinUpdateEvent(E::Launch, 4));
    EXPECT_EQ(listener->heard, 2) << "reactivation must not register twice";

    listener->SetEnabled(false);
    Bus::Raise(CoinUpdateEvent(E::Launch, 5));
    EXPECT_EQ(listener->heard, 2);
    // Enabled again so that there is a registration for destruction to remove; otherwise the last
    // check would prove nothing.
    listener->SetEnabled(true);

    scene.Destroy(parent);
    engine.Frame(bv::FrameNanos(60));
    EXPECT_EQ(this->Registered(), 0) << "destruction unsubscribes";
}

}  // namespace
