#pragma once
#include "platform/scene/Component.h"

namespace bv {

// A marker without behaviour: the object that marks where the course's
// first obstacle stands carries it. Nothing looks it up.
class ObstacleSpawnTrigger : public Component {};

}  // namespace bv
