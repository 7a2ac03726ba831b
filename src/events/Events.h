#pragma once
// The game's event records. Each is a tiny value: the payload is copied in at
// construction and read by listeners; every record the game raises is built
// with E::Launch.
#include <memory>

#include "events/BaseEvent.h"

namespace Events {

using KasmoModules::EventCore::Definitions::BaseEvent;
using KasmoModules::EventCore::Definitions::E;

// The vehicle entered a close-call zone.
class CloseCallEvent : public BaseEvent {
  public:
    explicit CloseCallEvent(E ev) : BaseEvent(ev) {}

  protected:
    std::unique_ptr<BaseEvent> Clone() const override {
        return std::make_unique<CloseCallEvent>(*this);
    }
};

// The coin total changed and has been stored.
class CoinUpdateEvent : public BaseEvent {
  public:
    CoinUpdateEvent(E ev, int newAmount) : BaseEvent(ev), NewAmount(newAmount) {}
    int NewAmount;

  protected:
    std::unique_ptr<BaseEvent> Clone() const override {
        return std::make_unique<CoinUpdateEvent>(*this);
    }
};

// A finished run is being cleared for a new one.
class GameOverEvent : public BaseEvent {
  public:
    explicit GameOverEvent(E ev) : BaseEvent(ev) {}

  protected:
    std::unique_ptr<BaseEvent> Clone() const override {
        return std::make_unique<GameOverEvent>(*this);
    }
};

// The level counter was increased.
class LevelChangeEvent : public BaseEvent {
  public:
    LevelChangeEvent(E ev, int level) : BaseEvent(ev), Level(level) {}
    int Level;

  protected:
    std::unique_ptr<BaseEvent> Clone() const override {
        return std::make_unique<LevelChangeEvent>(*this);
    }
};

// Obstacle colliders are switched on (a run starts, the vehicle is vulnerable
// again) or off (a continue begins).
class ObstacleColliderOnOffEvent : public BaseEvent {
  public:
    ObstacleColliderOnOffEvent(E ev, bool isOn) : BaseEvent(ev), IsOn(isOn) {}
    bool IsOn;

  protected:
    std::unique_ptr<BaseEvent> Clone() const override {
        return std::make_unique<ObstacleColliderOnOffEvent>(*this);
    }
};

// A continue begins; pickups may hide themselves.
class PickupDeactivateEvent : public BaseEvent {
  public:
    explicit PickupDeactivateEvent(E ev) : BaseEvent(ev) {}

  protected:
    std::unique_ptr<BaseEvent> Clone() const override {
        return std::make_unique<PickupDeactivateEvent>(*this);
    }
};

}  // namespace Events
