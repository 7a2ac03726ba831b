#pragma once
#include "platform/Math.h"
#include "platform/async/Promise.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class GameObject;

// The game camera's follower. At the start of a run it glides up one unit in
// 0.85 s and then resolves the promise it was given (the vehicle starts on
// it); from then on it holds the camera offSetY above the target's height,
// centred on x = 0, rigidly, after each frame's updates. A follow stopper of
// the course or DisableFollow freezes it in place; ResetCamera puts it back.
class CameraFollow : public Component {
  public:
    Ref<GameObject> target;
    float offSetY = 1.1f;

    void StartFollow(Promise<void> promise);
    void DisableFollow() { _follow = false; }
    void StopFollow() { _isGamePlaying = false; }
    // Back to the start position, resting. A glide still under way is
    // cancelled without completing: its promise stays pending, so nothing
    // waiting on it (the vehicle's start) runs behind the reset.
    void ResetCamera();

    bool IsFollowing() const { return _isGamePlaying && _follow; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    Vec3 _startPos{};
    bool _isGamePlaying = false;
    bool _follow = true;
    int _liftTweenId = 0;
};

}  // namespace bv
