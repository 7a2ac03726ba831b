#pragma once

namespace bv {

class SceneManager;

// Registers the game's scenes in build order: 0 the loading scene, 1 the
// game scene with its long-lived managers (audio, adverts, panels).
void RegisterScenes(SceneManager& scenes);
// The game scene installs process-wide hooks as it is built (the panel
// manager's start-up for the run controller, the alert the console shows);
// whoever registered the scenes removes them when its scenes are gone, so a
// later game without panels does not call into a panel manager.
void ReleaseSceneHooks();

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

}  // namespace bv
