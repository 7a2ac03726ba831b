#pragma once

namespace bv {

class SceneManager;

// Registers the game's scenes in build order: 0 the loading scene, 1 the
// game scene with its long-lived managers (audio, adverts, panels).
void RegisterScenes(SceneManager& scenes);

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

}  // namespace bv
