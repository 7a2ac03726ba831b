/*
 * Tests how the event bus registers listeners and delivers to them. Probe components listen on the
 * bus and write their label to a shared journal, so the journal shows who was called and in what
 * order. Raise delivers before it returns, to the listeners present when it began: adding or
 * removing one during a delivery counts from the next raise, except that a destroyed object is
 * skipped. The registrations outlive a single test, so the fixture counts them against a baseline
 * and checks that nothing stays behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "events/EventTestProbe.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"

namespace {

using bv::test::Bus;
using bv::test::Delegate;
using bv::test::EventProbe;
using Events::CloseCallEvent;
using Events::CoinUpdateEvent;
using Events::E;
using Strings = std::vector<std::string>;

class EventBus : public ::testing::Test {
  protected:
    // Listeners registered before the test are in the baseline, so Registered() counts the test's
    // own.
    void SetUp() override {
        _baseline = Bus::DelegateLookupCount();
        engine = std::make_unique<bv::Engine>();
    }
    void TearDown() override {
        // Destroys the probes, which must take their registrations with them; several tests end
        // with listeners still added and rely on it. It also ends their use of the journal while
        // the journal still exists.
        engine.reset();
        EXPECT_EQ(Bus::DelegateLookupCount(), _baseline) << "listeners left registered";
    }
    // The scene owns the probe, so the pointer is good until the object is destroyed or the engine
    // goes.
    EventProbe* Make(const std::string& label) {
        EventProbe* p = engine->scene().CreateObject(label)->AddComponent<EventProbe>();
        p->label = label;
        p->journal = &journal;
        return p;
    }
    int Registered() const { return Bus::DelegateLookupCount() - _baseline; }
    static void RaiseCloseCall() { Bus::Raise(CloseCallEvent(E::Launch)); }

    std::unique_ptr<bv::Engine> engine;
    Strings journal;

  private:
    int _baseline = 0;
};

// Two handler values made from the same object and method count as one listener, which is why a
// single removal is enough.
TEST_F(EventBus, SameHandlerAddedTwiceRegistersOnceAndOneRemovalClearsIt) {
    EventProbe* a = Make("a");
    a->ListenCloseCall();
    a->ListenCloseCall();  // a second, separately made handler value
    EXPECT_EQ(Registered(), 1);
    RaiseCloseCall();
    EXPECT_EQ(journal, Strings{"a"});

    a->UnlistenCloseCall();
    EXPECT_EQ(Registered(), 0);
    EXPECT_EQ(Bus::ListenerCount<CloseCallEvent>(), 0);
    RaiseCloseCall();
    EXPECT_EQ(journal, Strings{"a"});
    a->UnlistenCloseCall();  // not registered: ignored
    EXPECT_EQ(Registered(), 0);
}

// A second add while registered changes nothing, not even the order. After a removal the listener
// is new and goes to the end.
TEST_F(EventBus, ListenersAreCalledInAddOrderAndReaddingMovesToTheEnd) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    a->ListenCloseCall();
    b->ListenCloseCall();
    EXPECT_EQ(Registered(), 2);  // same method, two objects: two listeners
    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b"}));

    journal.clear();
    a->ListenCloseCall();  // a duplicate keeps its place
    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b"}));

    journal.clear();
    a->UnlistenCloseCall();
    a->ListenCloseCall();
    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"b", "a"}));
}

// The probe listening for BaseEvent hears neither raise, though both records derive from it. The
// coin event arrives even when passed as a BaseEvent reference.
TEST_F(EventBus, DeliveryIsByExactRunTimeType) {
    EventProbe* base = Make("any");
    EventProbe* coins = Make("coins");
    base->ListenBase();
    coins->ListenCoinUpdate();

    RaiseCloseCall();  // nobody listens to exactly this type
    const CoinUpdateEvent update(E::Launch, 42);
    const KasmoModules::EventCore::Definitions::BaseEvent& asBase = update;
    Bus::Raise(asBase);  // the run-time type decides, not the static one
    EXPECT_EQ(journal, Strings{"coins:42"});
}

TEST_F(EventBus, ListenerRemovedDuringRaiseStillHearsThatRaise) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    // a is called first, so b is removed before its turn comes.
    a->onCloseCall = [b] { b->UnlistenCloseCall(); };
    a->ListenCloseCall();
    b->ListenCloseCall();

    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b"}));
    journal.clear();
    RaiseCloseCall();
    EXPECT_EQ(journal, Strings{"a"});
}

// c is added while a is being called, and b still follows as the last one of that delivery.
TEST_F(EventBus, ListenerAddedDuringRaiseFirstHearsTheNextRaise) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    EventProbe* c = Make("c");
    a->onCloseCall = [c] { c->ListenCloseCall(); };
    a->ListenCloseCall();
    b->ListenCloseCall();

    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b"}));
    journal.clear();
    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b", "c"}));
}

// Growing the list being delivered reallocates its storage; the delivery
// must not be walking that storage.
TEST_F(EventBus, ManyListenersAddedDuringRaiseDoNotDisturbTheDelivery) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    std::vector<EventProbe*> late;
    // Enough listeners to outgrow the storage a list of two would have.
    for (int i = 0; i < 200; ++i) {
        late.push_back(Make("late"));
    }
    a->onCloseCall = [&late] {
        for (EventProbe* p : late) {
            p->ListenCloseCall();
        }
    };
    a->ListenCloseCall();
    b->ListenCloseCall();

    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b"}));
    // The two early listeners and the 200 late ones: the adds did take effect, only not for the
    // raise under way.
    EXPECT_EQ(Bus::ListenerCount<CloseCallEvent>(), 202);
}

TEST_F(EventBus, NestedRaiseIsDeliveredCompletelyBeforeTheOuterContinues) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    EventProbe* x = Make("x");
    bool nested = false;
    // The same type raised again from inside its own delivery, and another
    // type: both run to completion in the middle of the outer delivery.
    a->onCloseCall = [&] {
        // Without this flag the raise would call itself without end, as a hears the inner event
        // too.
        if (!nested) {
            nested = true;
            RaiseCloseCall();
            Bus::Raise(CoinUpdateEvent(E::Launch, 7));
        }
    };
    a->ListenCloseCall();
    b->ListenCloseCall();
    x->ListenCoinUpdate();

    RaiseCloseCall();
    // The outer raise calls a, whose inner raise calls a and b; then x gets the coin event, and
    // only then does the outer raise reach b.
    EXPECT_EQ(journal, (Strings{"a", "a", "b", "x:7", "b"}));
}

// Whether the removed listener's object is destroyed as well, and who is then heard.
struct RemovalCase {
    const char* name;
    bool destroy;
    Strings expected;
};

class EventBusRemoval : public EventBus, public ::testing::WithParamInterface<RemovalCase> {};

// A listener removed by an earlier one is still called in that delivery, but
// not if its object was destroyed meanwhile: calling it would reach freed
// memory.
TEST_P(EventBusRemoval, ListenerRemovedDuringRaiseIsCalledOnlyWhileItsObjectLives) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    EventProbe* c = Make("c");
    bv::Scene& scene = engine->scene();
    const bool destroy = GetParam().destroy;
    a->onCloseCall = [&scene, b, destroy] {
        // Unregistered by hand in both cases, so the destruction is the one difference between
        // them.
        b->UnlistenCloseCall();
        if (destroy) {
            // Destroyed on the spot, so b is already gone when its turn comes in the same
            // delivery.
            scene.DestroyImmediate(&b->gameObject());
        }
    };
    a->ListenCloseCall();
    b->ListenCloseCall();
    c->ListenCloseCall();

    RaiseCloseCall();
    // c is heard in both cases: skipping b does not end the delivery.
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EventBusRemoval,
                         ::testing::Values(RemovalCase{"Alive", false, {"a", "b", "c"}},
                                           RemovalCase{"Destroyed", true, {"a", "c"}}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                             return info.param.name;
                         });

// The exception passes through Raise to the caller and c, next in order, is not called. b is in
// the journal because a probe writes its label before it runs its hook.
TEST_F(EventBus, ListenerThatThrowsEndsTheRaiseAndLeavesRegistrationsAlone) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    EventProbe* c = Make("c");
    bool fail = true;
    b->onCloseCall = [&fail] {
        if (fail) {
            throw std::runtime_error("listener failed");
        }
    };
    a->ListenCloseCall();
    b->ListenCloseCall();
    c->ListenCloseCall();

    EXPECT_THROW(RaiseCloseCall(), std::runtime_error);
    EXPECT_EQ(journal, (Strings{"a", "b"}));
    // A listener that threw stays registered.
    EXPECT_EQ(Bus::ListenerCount<CloseCallEvent>(), 3);

    journal.clear();
    fail = false;
    // The failed raise leaves nothing behind that would disturb this one.
    RaiseCloseCall();
    EXPECT_EQ(journal, (Strings{"a", "b", "c"}));
}

// Identity comes from the component's instance id, never its address: a new
// component built where a freed one lived is another listener.
TEST_F(EventBus, HandlerIdentityIsReceiverIdAndMethod) {
    EventProbe* a = Make("a");
    EventProbe* b = Make("b");
    const auto first = a->CloseCallHandler();
    const auto second = a->CloseCallHandler();
    // Equal values must also have equal hashes, or a hashed container would keep both.
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::hash<Delegate<CloseCallEvent>>{}(first),
              std::hash<Delegate<CloseCallEvent>>{}(second));
    EXPECT_FALSE(first == b->CloseCallHandler());

    // Building both probes in the same storage guarantees the reused address, which the heap would
    // not.
    alignas(EventProbe) unsigned char storage[sizeof(EventProbe)];
    auto* old = new (storage) EventProbe();
    const auto oldHandler = old->CloseCallHandler();
    old->~EventProbe();
    auto* reused = new (storage) EventProbe();
    ASSERT_EQ(static_cast<void*>(old), static_cast<void*>(reused));
    // The old handler still refers to the destroyed probe; it may be compared but not called.
    EXPECT_FALSE(oldHandler == reused->CloseCallHandler());
    reused->~EventProbe();

    std::unordered_set<Delegate<CloseCallEvent>> set{first, second, b->CloseCallHandler()};
    // Three handlers go in, but the two made from a are the same.
    EXPECT_EQ(set.size(), 2u);
}

// A receiver that is not a component names its own id.
struct Counter {
    int heard = 0;
    void HandleOnCloseCallEvent(const CloseCallEvent&) { ++heard; }
};

TEST_F(EventBus, ReusedAddressIsNotADuplicateAdd) {
    alignas(Counter) unsigned char storage[sizeof(Counter)];
    auto* first = new (storage) Counter();
    // The id is given by hand and is the listener's identity, so each new object needs one of its
    // own.
    Bus::AddListener(Delegate<CloseCallEvent>(1001, first, &Counter::HandleOnCloseCallEvent));
    first->~Counter();
    auto* second = new (storage) Counter();
    // Same address and same method as before; the new id alone makes this a second listener.
    Bus::AddListener(Delegate<CloseCallEvent>(1002, second, &Counter::HandleOnCloseCallEvent));
    EXPECT_EQ(Registered(), 2);

    // Removed by its id, before the raise. Otherwise both registrations would call the object now
    // at this address, and it would hear the event twice.
    Bus::RemoveListener(Delegate<CloseCallEvent>(1001, second, &Counter::HandleOnCloseCallEvent));
    RaiseCloseCall();
    EXPECT_EQ(second->heard, 1);
    // A Counter is not part of the scene, so tearing down the engine would not remove this
    // listener.
    Bus::RemoveListener(Delegate<CloseCallEvent>(1002, second, &Counter::HandleOnCloseCallEvent));
    EXPECT_EQ(Registered(), 0);
}

}  // namespace
