#pragma once
#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/async/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Easing.h"
#include "world/Pool.h"

namespace bv {

class Camera;

// The close call's coin burst: icons released one after the other at the
// vehicle's place on screen, each flying for 2 s to a point near the
// top-left corner and then hidden. Screen space: the animator's object sits
// under a canvas, and its 25 pooled icons are its children.
class CoinAnimator : public Component {
  public:
    static Ref<CoinAnimator> Instance;

    Ease animationCurve = Ease::Linear;
    Template coinPrefab;

    static constexpr int PoolSize = 25;
    static constexpr float FlightSeconds = 2.0f;
    // Where the icons fly to: this far from the screen's left and top edges
    // (pixels), the place of the coin counter.
    static constexpr float TargetFromLeft = 35.0f;
    static constexpr float TargetBelowTop = 86.0f;

    // Releases `amount` icons from the screen point of `startPos` (a world
    // position), four frame-durations apart; 0 or less releases none.
    void AnimateCoins(Vec3 startPos, int amount);
    // Hides every icon at once. Bursts still releasing stop, and no icon's
    // earlier move or hide runs afterwards.
    void DeactivateAll();

    Vec3 TargetPosition() const { return _targetPos; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    struct Icon {
        ObjectId object;
        int moveTweenId = 0;
        int hideTweenId = 0;
    };

    Routine C_Animate(Vec3 startPos, int amount);
    void AnimateCoin(Vec3 startPos);
    Icon* Find(const GameObject& icon);
    static void CancelTweens(Icon& icon);

    Ref<Camera> _mainCamera;
    Vec3 _targetPos{};
    std::optional<Pool> _coinPool;
    std::vector<Icon> _icons;  // one per pooled icon, in ring order
};

}  // namespace bv
