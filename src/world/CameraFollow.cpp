#include "world/CameraFollow.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"

namespace bv {
namespace {
constexpr float kLiftHeight = 1.0f;
constexpr float kLiftSeconds = 0.85f;
constexpr float kCameraZ = -10.0f;
}  // namespace

void CameraFollow::Start() {
    _startPos = transform().position();
}

void CameraFollow::StartFollow(Promise<void> promise) {
    // A second start while gliding replaces the first glide (from where the
    // camera stands); the first promise then stays pending.
    Tween::Cancel(_liftTweenId);
    const float toY = transform().position().y + kLiftHeight;
    _liftTweenId =
        Tween::MoveY(&gameObject(), toY, kLiftSeconds).SetOnComplete([this, promise]() mutable {
            _liftTweenId = 0;
            _follow = true;
            _isGamePlaying = true;
            promise.Resolve();
        });
}

void CameraFollow::LateUpdate() {
    if (!_isGamePlaying || !_follow) {
        return;
    }
    if (const GameObject* t = target.Get()) {
        transform().SetPosition({0.0f, t->transform().position().y + offSetY, kCameraZ});
    }
}

void CameraFollow::ResetCamera() {
    Tween::Cancel(_liftTweenId);
    _liftTweenId = 0;
    transform().SetPosition(_startPos);
    _isGamePlaying = false;
}

}  // namespace bv
