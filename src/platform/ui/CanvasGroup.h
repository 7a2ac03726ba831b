#pragma once
#include "platform/scene/Component.h"

namespace bv {

// Settings for a UI element and everything below it. Nested groups combine:
// alphas multiply, and interactable / blocksRaycasts hold only where every
// group above allows them.
//   alpha          multiplies the colour alpha of every graphic below. At an
//                  alpha of 0 the subtree is neither drawn nor hit by taps
//                  (so a faded-out panel never swallows taps meant for the
//                  panel below it).
//   interactable   false: controls below ignore taps (they still block them).
//   blocksRaycasts false: taps pass through the subtree as if it were not there.
class CanvasGroup final : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

  protected:
    void Awake() override;
};

}  // namespace bv
