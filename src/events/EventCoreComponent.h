#pragma once
#include "events/IEventHandler.h"
#include "platform/scene/Component.h"

namespace KasmoModules::EventCore::Components {

// A component that is subscribed exactly while it is active and enabled: an
// inactive object hears nothing. OnDisable also runs before destruction, so
// a destroyed component never stays registered.
class EventCoreComponent : public bv::Component, public Interfaces::IEventHandler {
  public:
    void SubscribeEvents() override = 0;
    void UnsubscribeEvents() override = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace KasmoModules::EventCore::Components
