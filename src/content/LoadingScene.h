#pragma once
#include "platform/scene/Scene.h"

namespace bv {

class Loader;

// The loading scene (build index 0): a title, a progress bar and the Loader
// that brings in the game scene. Returns the loader.
Loader* BuildLoadingScene(Scene& scene);

}  // namespace bv
