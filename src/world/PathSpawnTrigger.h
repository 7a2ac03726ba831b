#pragma once
#include "platform/scene/Component.h"

namespace bv {

// A zone on a path section (its child): when the vehicle enters it, the
// next section of the ring is stacked directly above this one. It re-arms
// 2 s later, by when the vehicle is far above, so a section moved to the top
// of the ring fires again at its new place.
class PathSpawnTrigger : public Component {
  public:
    bool IsArmed() const { return !_isTriggered; }

  protected:
    void OnTriggerEnter2D(Collider2D& other) override;

  private:
    bool _isTriggered = false;
};

}  // namespace bv
