#pragma once
#include "platform/scene/Component.h"

namespace bv {

// Sizes the collider on its object to its parent's box (the parent's scale:
// course pieces span one unit per unit of scale) grown by `margin` world
// units on every side. It sizes on activation, which is when the level
// builder has given a pooled obstacle its height, so a zone around an
// obstacle keeps the same margin whatever the obstacle's size.
class ColliderMargin : public Component {
  public:
    float margin = 0;

  protected:
    void OnEnable() override;
};

}  // namespace bv
