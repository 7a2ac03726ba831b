#pragma once
#include <cstdint>
#include <string>

namespace bv {

// A panel's enter (start) or leave (end) animation; what each does in either
// role is UIManager::AnimateStart / AnimateEnd.
enum class EnumAnimation : std::int32_t {
    Default = 0,
    PopIn = 1,
    PopOut = 2,
    SlideIn = 3,
    SlideOut = 4,
};

std::string ToString(EnumAnimation animation);

}  // namespace bv
