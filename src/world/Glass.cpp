/*
 * Hides the pane's picture and plays its shards and a sound when a Player-tagged collider enters.
 */
#include "world/Glass.h"

#include "audio/AudioManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv {

void Glass::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    if (SpriteRenderer* s = sr.Get()) {
        s->SetEnabled(false);
    }
    if (ParticleSystem* p = parts.Get()) {
        p->Play();
    }
    // This is the same call a coin pickup makes, so changing PlayCoin changes both.
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlayCoin();
    }
}

}  // namespace bv
