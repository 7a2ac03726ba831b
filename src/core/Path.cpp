/*
 * On each enable, copies the active theme's path colour to the sprite when both objects exist.
 */
#include "core/Path.h"

#include "core/GameManager.h"
#include "platform/render/SpriteRenderer.h"

namespace bv {

void Path::OnEnable() {
    GameManager* gm = GameManager::Instance.Get();
    SpriteRenderer* sr = spriteRnd.Get();
    if (gm && sr) {
        sr->color = gm->activeTheme.pathColor;
    }
}

}  // namespace bv
