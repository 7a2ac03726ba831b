#pragma once
// Sets the screen size the cameras and the UI lay out for, and puts back the
// one it found when the scope ends: the size is process-wide, and a test
// that leaves it changed moves every later test's layout.
#include "platform/Math.h"
#include "platform/render/Camera.h"

namespace bv::test {

class ScreenSizeScope {
  public:
    explicit ScreenSizeScope(Vec2 pixels) : _saved(Camera::ScreenSize()) {
        Camera::SetScreenSize(pixels);
    }
    ~ScreenSizeScope() { Camera::SetScreenSize(_saved); }
    ScreenSizeScope(const ScreenSizeScope&) = delete;
    ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;

  private:
    Vec2 _saved;
};

}  // namespace bv::test
