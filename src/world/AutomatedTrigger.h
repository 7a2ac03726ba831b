#pragma once
#include "platform/scene/Component.h"

namespace bv {

// A marker without behaviour for course objects meant for the automated
// mode. Nothing carries or looks it up yet.
class AutomatedTrigger : public Component {};

}  // namespace bv
