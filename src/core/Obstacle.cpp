/*
 * On each enable, copies the active theme's obstacle colour to the sprite when both objects exist.
 */
#include "core/Obstacle.h"

#include "core/GameManager.h"
#include "platform/render/SpriteRenderer.h"

namespace bv {

void Obstacle::OnEnable() {
    GameManager* gm = GameManager::Instance.Get();
    SpriteRenderer* sr = spriteRnd.Get();
    if (gm && sr) {
        sr->color = gm->activeTheme.obstacleColor;
    }
}

}  // namespace bv
