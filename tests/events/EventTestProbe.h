/*
 * Turns bus deliveries into strings, so a test can check their order and content by reading one
 * vector. Each handler has a factory that builds its delegate from this object and the method, and
 * adding and removing both go through it, so they name the same target. Nothing is registered
 * until a Listen method is called.
 */
#pragma once
// A listening component for the event bus tests: writes what it hears into a
// shared journal and can run an action from inside its handler.
#include <functional>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/scene/Component.h"

namespace bv::test {

using Bus = KasmoModules::EventCore::Managers::EventManager;
template <typename T>
using Delegate = Bus::EventDelegate<T>;

class EventProbe : public Component {
  public:
    std::string label;
    // Not owned: it must outlive the last event the probe hears. While null, entries are dropped.
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onCloseCall;

    void ListenCloseCall() { Bus::AddListener(CloseCallHandler()); }
    void UnlistenCloseCall() { Bus::RemoveListener(CloseCallHandler()); }
    void ListenCoinUpdate() { Bus::AddListener(CoinUpdateHandler()); }
    void ListenBase() { Bus::AddListener(BaseHandler()); }

    Delegate<Events::CloseCallEvent> CloseCallHandler() {
        return {this, &EventProbe::HandleOnCloseCallEvent};
    }
    Delegate<Events::CoinUpdateEvent> CoinUpdateHandler() {
        return {this, &EventProbe::HandleOnCoinUpdateEvent};
    }
    Delegate<KasmoModules::EventCore::Definitions::BaseEvent> BaseHandler() {
        return {this, &EventProbe::HandleOnBaseEvent};
    }

    void HandleOnCloseCallEvent(const Events::CloseCallEvent&) {
        Write(label);
        // Runs after the label is written, so entries the action causes come later. Calling an
        // empty std::function would throw.
        if (onCloseCall) {
            onCloseCall();
        }
    }
    void HandleOnCoinUpdateEvent(const Events::CoinUpdateEvent& e) {
        Write(label + ":" + std::to_string(e.NewAmount));
    }
    void HandleOnBaseEvent(const KasmoModules::EventCore::Definitions::BaseEvent&) {
        Write(label + ":base");
    }

  protected:
    // Leaves the process-wide bus as it found it.
    void OnDestroy() override {
        // Removes all three whichever were added, so RemoveListener has to accept a delegate that
        // is not registered.
        Bus::RemoveListener(CloseCallHandler());
        Bus::RemoveListener(CoinUpdateHandler());
        Bus::RemoveListener(BaseHandler());
    }

  private:
    void Write(const std::string& s) {
        if (journal) {
            journal->push_back(s);
        }
    }
};

}  // namespace bv::test
