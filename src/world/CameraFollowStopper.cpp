/*
 * A Player-tagged collider entering the zone clears the camera's follow flag, which stays off
 * until a later StartFollow glide completes.
 */
#include "world/CameraFollowStopper.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"
#include "world/CameraFollow.h"

namespace bv {

void CameraFollowStopper::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    if (CameraFollow* follow = cameraFollow.Get()) {
        follow->DisableFollow();
    }
}

}  // namespace bv
