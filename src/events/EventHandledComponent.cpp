/*
 * Calls the derived class's subscribe operation on enabling and its unsubscribe operation on
 * disabling.
 */
#include "events/EventHandledComponent.h"

namespace Modules::EventSystem::Scripts::Components {

void EventHandledComponent::OnEnable() {
    SubscribeEvents();
}

void EventHandledComponent::OnDisable() {
    UnSubscribeEvents();
}

}  // namespace Modules::EventSystem::Scripts::Components
