#pragma once

#include "platform/device/IVibrator.h"

namespace bv {

// Buzzes nothing and counts the requests, so tests can see that the game asked.
class CountingVibrator final : public IVibrator {
  public:
    void Vibrate() override { ++_calls; }
    int calls() const { return _calls; }

  private:
    int _calls = 0;
};

}  // namespace bv
