#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace Events {
class ObstacleColliderOnOffEvent;
}

namespace bv {

class Collider2D;

// Switches an obstacle's collider with ObstacleColliderOnOffEvent (off while
// the vehicle flickers after a continue). Inactive pooled copies hear no
// events, so every activation switches the collider on first.
class ColliderController : public Component {
  public:
    Ref<Collider2D> coll;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void HandleOnObstacleColliderOnOffEvent(const Events::ObstacleColliderOnOffEvent& obj);
};

}  // namespace bv
