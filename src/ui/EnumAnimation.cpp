/*
 * Turns a panel animation into its enumerator's name.
 */
#include "ui/EnumAnimation.h"

namespace bv {

std::string ToString(EnumAnimation animation) {
    switch (animation) {
        case EnumAnimation::Default:
            return "Default";
        case EnumAnimation::PopIn:
            return "PopIn";
        case EnumAnimation::PopOut:
            return "PopOut";
        case EnumAnimation::SlideIn:
            return "SlideIn";
        case EnumAnimation::SlideOut:
            return "SlideOut";
    }
    // A value without a case gives its number, so 7 becomes "7"; a new enumerator needs its own
    // case above.
    return std::to_string(static_cast<std::int32_t>(animation));
}

}  // namespace bv
