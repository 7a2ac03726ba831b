#pragma once
#include "platform/async/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class Image;

// The loading scene's one component: on its first frame it waits half a
// second, then loads the game scene (build index 1) in the background and
// shows the progress on a bar until the game scene takes over.
class Loader : public Component {
  public:
    Ref<Image> loadingBar;  // fill amount 0..1

    static constexpr int kGameSceneIndex = 1;  // the build order of content/Scenes.h

    Routine LoadGame();

  protected:
    void Start() override;
};

}  // namespace bv
