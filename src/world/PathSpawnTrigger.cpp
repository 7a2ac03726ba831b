#include "world/PathSpawnTrigger.h"

#include "core/GameManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace bv {
namespace {
constexpr float kRearmSeconds = 2.0f;
}

void PathSpawnTrigger::OnTriggerEnter2D(Collider2D& other) {
    if (_isTriggered || !other.gameObject().CompareTag("Player")) {
        return;
    }
    _isTriggered = true;
    const Transform* section = transform().parent();
    GameManager* gm = GameManager::Instance.Get();
    if (gm && section) {
        gm->SpawnPath(section->position());
    }
    // The delayed call ends with this object; while the object lives it
    // fires even if the section was deactivated meanwhile (a reset).
    Tween::DelayedCall(&gameObject(), kRearmSeconds, [this] { _isTriggered = false; });
}

}  // namespace bv
