#pragma once
// The records an advert network passes around: what kind of advert, what
// happened to it, and the small payloads of its callbacks.
#include <string>

namespace bv {

enum class AdFormat { Interstitial, Rewarded };

// Everything an advert reports, in the order a normal life runs through them:
// loaded (or failed to load), opened (or failed to show), reward earned
// (rewarded adverts, once watched), closed.
enum class AdEventKind { Loaded, FailedToLoad, FailedToShow, Opened, RewardEarned, Closed };

constexpr const char* AdFormatName(AdFormat format) {
    return format == AdFormat::Rewarded ? "Rewarded" : "Interstitial";
}

struct AdError {
    int code = 0;
    std::string message;
};

// What the player earned; the game grants its own reward and ignores this.
struct AdReward {
    std::string type = "reward";
    int amount = 1;
};

// Handed to the initialisation completion.
struct AdInitStatus {
    bool ready = false;
    std::string description;
    const std::string& ToString() const { return description; }
};

// The default request: no keywords, targeting or extras.
struct AdRequest {};

struct AdEvent {
    AdEventKind kind = AdEventKind::Loaded;
    AdError error;    // FailedToLoad, FailedToShow
    AdReward reward;  // RewardEarned
};

}  // namespace bv
