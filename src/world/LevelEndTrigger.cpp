/*
 * Ends the level when a Player-tagged collider enters, then plays the completion sound. The _fired
 * flag lets this happen once per attempt; activation and GameOverEvent both clear it.
 */
#include "world/LevelEndTrigger.h"

#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

void LevelEndTrigger::OnEnable() {
    _fired = false;
    // The theme colour is read at activation only, so a later theme change shows from the next
    // activation.
    if (SpriteRenderer* sr = selfSpriteRenderer.Get()) {
        if (GameManager* gm = GameManager::Instance.Get()) {
            sr->color = gm->activeTheme.playerColor;
        }
    }
    EventManager::AddListener(EventManager::EventDelegate<Events::GameOverEvent>(
        this, &LevelEndTrigger::HandleOnGameOverEvent));
}

void LevelEndTrigger::OnDisable() {
    EventManager::RemoveListener(EventManager::EventDelegate<Events::GameOverEvent>(
        this, &LevelEndTrigger::HandleOnGameOverEvent));
}

void LevelEndTrigger::HandleOnGameOverEvent(const Events::GameOverEvent& /*obj*/) {
    // A retry need not reactivate this object, so the flag is cleared here as well.
    _fired = false;
}

void LevelEndTrigger::OnTriggerEnter2D(Collider2D& other) {
    if (_fired || !other.gameObject().CompareTag("Player")) {
        return;
    }
    // Set before EndLevel, so a further contact cannot end the level twice.
    _fired = true;
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->EndLevel();
    }
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::LevelComplete);
    }
}

}  // namespace bv
