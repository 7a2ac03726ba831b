/*
 * Replays a recorded path by placing this object at the pose for the live vehicle's frame. Begin
 * shows it and starts the trail, Update moves it on through Follow, and Hide ends it. Without a
 * path nothing is shown.
 */
#include "world/GhostVehicle.h"

#include "core/GameManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv {

void GhostVehicle::Begin() {
    if (_path.empty()) {
        return;
    }
    gameObject().SetActive(true);
    _shown = true;
    // Placed before the trail plays, so that no particles come out at the previous position.
    Follow(0);
    if (ParticleSystem* t = trail.Get()) {
        t->Clear();
        t->Play();
    }
}

void GhostVehicle::Hide() {
    _shown = false;
    if (ParticleSystem* t = trail.Get()) {
        t->Stop();
        t->Clear();
    }
    gameObject().SetActive(false);
}

void GhostVehicle::Update() {
    // After the frame's fixed steps: the live vehicle's frame is this frame's.
    if (const GameManager* gm = GameManager::Instance.Get()) {
        Follow(gm->GetVehicleFrame());
    }
}

void GhostVehicle::Follow(std::int64_t frame) {
    if (!_shown || _path.empty()) {
        return;
    }
    // Past the record's end the ghost stays where its run ended.
    const std::size_t at = frame < 0 ? 0
                           : static_cast<std::size_t>(frame) >= _path.size()
                               ? _path.size() - 1
                               : static_cast<std::size_t>(frame);
    // With 100 poses, frame -3 reads pose 0 and frame 250 reads pose 99.
    const GhostPose& p = _path[at];
    transform().SetPosition({p.x, p.y, transform().position().z});
    if (SpriteRenderer* sr = picture.Get()) {
        sr->SetEnabled(p.shown);
    }
    // Stopped without clearing, so particles already out can fade; only Begin starts the trail
    // again.
    if (ParticleSystem* t = trail.Get(); t && !p.shown) {
        t->Stop();
    }
}

}  // namespace bv
