// GameManager: the crash and the finish line, as far as the course needs
// them. The panels that follow (the continue offer or game over after 1 s,
// the level-complete panel after 2.6 s), the flash and the adverts come with
// the run flow.
#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "platform/render/ParticleSystem.h"
#include "world/CoinAnimator.h"
#include "world/PlayerController.h"

namespace bv {

void GameManager::End() {
    // No coin icon is left in flight over the wreck.
    if (CoinAnimator* coins = CoinAnimator::Instance.Get()) {
        coins->DeactivateAll();
    }
    if (ParticleSystem* ps = cameraParticles.Get()) {
        ps->Stop();
    }
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::Blast);
    }
}

void GameManager::EndLevel() {
    if (PlayerController* vehicle = playerController.Get()) {
        vehicle->StopMoving();
    }
    if (ParticleSystem* ps = confetti.Get()) {
        ps->Play();
    }
}

}  // namespace bv
