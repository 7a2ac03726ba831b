#pragma once
#include <cstdint>

namespace bv {

// The outcome of a rewarded advert.
enum class WatchAdStatus : std::int32_t {
    Watched = 0,   // the network reported that the player earned the reward
    Canceled = 1,  // closed without a reward, or the wait for it was skipped
};

constexpr const char* WatchAdStatusName(WatchAdStatus status) {
    return status == WatchAdStatus::Watched ? "Watched" : "Canceled";
}

}  // namespace bv
