#pragma once
#include "platform/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace bv {

// Draws a sprite at its object's transform: the sprite spans one world unit
// per unit of scale, centred on the object.
class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
};

}  // namespace bv
