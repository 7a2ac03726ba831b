#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class CameraFollow;

// A zone near the finish line: the camera stops following when the vehicle
// enters it and stays put while the vehicle flies on.
class CameraFollowStopper : public Component {
  public:
    Ref<CameraFollow> cameraFollow;

  protected:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace bv
