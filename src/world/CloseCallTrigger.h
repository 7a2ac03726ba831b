#pragma once
#include "platform/scene/Component.h"

namespace bv {

// A zone around an obstacle: every time the vehicle enters it, a
// CloseCallEvent is raised, which the run controller turns into a bonus if
// the vehicle is still flying 0.2 s later.
class CloseCallTrigger : public Component {
  protected:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace bv
