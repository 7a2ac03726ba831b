#pragma once

namespace bv {

// A short buzz of the device. Where nothing can buzz (a desktop without a
// rumble controller, headless) it does nothing.
class IVibrator {
  public:
    virtual ~IVibrator() = default;
    virtual void Vibrate() = 0;
};

}  // namespace bv
