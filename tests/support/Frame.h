#pragma once
// The length of one frame at the 60 frames a second the tests step the game
// at, as the engine reckons it: in nanoseconds for Engine::Frame, in seconds
// for RunFor and the like.
#include <cstdint>

#include "platform/loop/Engine.h"

namespace bv::test {

inline const std::int64_t kFrameNanos = FrameNanos(60);
inline constexpr double kFrameSeconds = 1.0 / 60;

}  // namespace bv::test
