#pragma once
#include "platform/scene/Component.h"

namespace Modules::EventSystem::Scripts::Components {

// Base of the game's listening components: subscribes on activation and
// unsubscribes on deactivation (and before destruction), so pooled objects
// waiting inactive are deaf. An override of OnEnable/OnDisable must call the
// base (or the two operations) to keep that.
class EventHandledComponent : public bv::Component {
  protected:
    virtual void SubscribeEvents() = 0;
    virtual void UnSubscribeEvents() = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Modules::EventSystem::Scripts::Components
