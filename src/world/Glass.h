#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class ParticleSystem;
class SpriteRenderer;

// A glass pane that shatters when the vehicle flies through it. Every
// further contact shatters it again (shards and sound); its picture stays
// hidden.
class Glass : public Component {
  public:
    Ref<SpriteRenderer> sr;
    Ref<ParticleSystem> parts;  // the shards

  protected:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace bv
