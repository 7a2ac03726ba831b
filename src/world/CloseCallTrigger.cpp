/*
 * Turns the entry of a Player-tagged collider into an event; no flag is kept here, so re-entering
 * raises another.
 */
#include "world/CloseCallTrigger.h"

#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace bv {

void CloseCallTrigger::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) {
        KasmoModules::EventCore::Managers::EventManager::Raise(
            Events::CloseCallEvent(Events::E::Launch));
    }
}

}  // namespace bv
