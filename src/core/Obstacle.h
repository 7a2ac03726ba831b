#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class SpriteRenderer;

// On the obstacle template: takes the obstacle colour of the theme in force
// each time it is activated, so a pooled obstacle placed for a new level
// shows that level's colours.
class Obstacle : public Component {
  public:
    Ref<SpriteRenderer> spriteRnd;

  protected:
    void OnEnable() override;
};

}  // namespace bv
