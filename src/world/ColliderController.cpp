/*
 * Sets a collider's enabled state from an on/off event, listening only between OnEnable and
 * OnDisable.
 */
#include "world/ColliderController.h"

#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/physics/Collider2D.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

void ColliderController::OnEnable() {
    if (Collider2D* c = coll.Get()) {
        c->SetEnabled(true);
    }
    EventManager::AddListener(EventManager::EventDelegate<Events::ObstacleColliderOnOffEvent>(
        this, &ColliderController::HandleOnObstacleColliderOnOffEvent));
}

void ColliderController::OnDisable() {
    // Names the same object and method as the delegate added in OnEnable; change the two together.
    EventManager::RemoveListener(EventManager::EventDelegate<Events::ObstacleColliderOnOffEvent>(
        this, &ColliderController::HandleOnObstacleColliderOnOffEvent));
}

void ColliderController::HandleOnObstacleColliderOnOffEvent(
    const Events::ObstacleColliderOnOffEvent& obj) {
    // The event's value is applied as it is, not toggled, so a repeated event does no harm.
    if (Collider2D* c = coll.Get()) {
        c->SetEnabled(obj.IsOn);
    }
}

}  // namespace bv
