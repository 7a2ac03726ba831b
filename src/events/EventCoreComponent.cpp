/*
 * Subscribes a component's handlers when it is enabled and unsubscribes them when disabled.
 */
#include "events/EventCoreComponent.h"

namespace KasmoModules::EventCore::Components {

void EventCoreComponent::OnEnable() {
    SubscribeEvents();
}

void EventCoreComponent::OnDisable() {
    UnsubscribeEvents();
}

}  // namespace KasmoModules::EventCore::Components
