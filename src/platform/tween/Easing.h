#pragma once
#include <string_view>

namespace bv {

// Penner's easing set. Every curve maps t in [0, 1] to 0 at t = 0 and 1 at
// t = 1; back and elastic overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;

float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);
// Parses a name as EaseName writes it ("OutQuad"); false if unknown.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace bv
