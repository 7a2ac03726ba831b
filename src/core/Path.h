#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class SpriteRenderer;

// On the path-section template: takes the path colour of the theme in force
// each time it is activated.
class Path : public Component {
  public:
    Ref<SpriteRenderer> spriteRnd;

  protected:
    void OnEnable() override;
};

}  // namespace bv
