// GameManager: the colour theme in force and the scene pieces it colours.
#include <string>

#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace bv {

void GameManager::SetInitialTheme() {
    SetTheme(0);
}

void GameManager::SetTheme(int i) {
    const auto& themes = scriptableTheme.themes;
    if (i < 0 || static_cast<std::size_t>(i) >= themes.size()) {
        // Only an empty theme list gets here (the generator draws below its
        // size); the colours in force stay.
        Log::Error("Theme " + std::to_string(i) + " is not in the theme list of " +
                   std::to_string(themes.size()));
        return;
    }
    activeTheme = themes[static_cast<std::size_t>(i)];
    SetColors();
}

void GameManager::SetColors() {
    // Only the fixed pieces: pooled objects (obstacles, path sections, coins,
    // the finish line) take the theme when they are next activated, which is
    // why a new level deactivates them all before its theme is set.
    if (SpriteRenderer* sr = background.Get()) {
        sr->color = activeTheme.backgroundColor;
    }
    if (SpriteRenderer* sr = background1.Get()) {
        sr->color = activeTheme.backgroundColor;
    }
    if (SpriteRenderer* sr = startingPath.Get()) {
        sr->color = activeTheme.pathColor;
    }
    if (SpriteRenderer* sr = playerSpriteRenderer.Get()) {
        sr->color = activeTheme.playerColor;
    }
    if (ParticleSystem* ps = playerParticles.Get()) {
        ps->startColor = activeTheme.playerColor;
    }
    if (Camera* camera = mainCamera.Get()) {
        camera->backgroundColor = activeTheme.pathColor;
    }
}

}  // namespace bv
