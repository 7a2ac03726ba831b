/*
 * Collects a coin on its first touch by a Player-tagged collider: burst, sound, coin count and
 * score, then the picture is hidden. _isTriggered blocks further pickups until a new subscription
 * or a GameOverEvent clears it. A missing reference skips only its own effect.
 */
#include "world/Coin.h"

#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

void Coin::SubscribeEvents() {
    EventManager::AddListener(
        EventManager::EventDelegate<Events::GameOverEvent>(this, &Coin::HandleOnGameOverEvent));
    // A coin activated again may still be marked and hidden from its last use, so both are undone
    // here.
    _isTriggered = false;
    if (SpriteRenderer* sr = spriteRnd.Get()) {
        sr->SetEnabled(true);
        if (GameManager* gm = GameManager::Instance.Get()) {
            sr->color = gm->activeTheme.coinColor;
        }
    }
}

void Coin::UnSubscribeEvents() {
    EventManager::RemoveListener(
        EventManager::EventDelegate<Events::GameOverEvent>(this, &Coin::HandleOnGameOverEvent));
}

void Coin::OnTriggerEnter2D(Collider2D& other) {
    if (_isTriggered || !other.gameObject().CompareTag("Player")) {
        return;
    }
    _isTriggered = true;
    if (ParticleSystem* ps = particles.Get()) {
        ps->Play();
    }
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlayCoin();
    }
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->CountCoin();
        gm->Score();
    }
    // Only the picture is switched off: the object stays active, so the burst can play out and
    // GameOverEvent still arrives.
    if (SpriteRenderer* sr = spriteRnd.Get()) {
        sr->SetEnabled(false);
    }
}

void Coin::HandleOnGameOverEvent(const Events::GameOverEvent& /*obj*/) {
    // The colour stays the one taken at activation.
    if (SpriteRenderer* sr = spriteRnd.Get()) {
        sr->SetEnabled(true);
    }
    _isTriggered = false;
}

}  // namespace bv
