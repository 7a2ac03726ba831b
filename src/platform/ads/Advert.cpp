/*
 * Keeps one list of handlers per advert, each tagged with the event kind it wants, and runs the
 * matching ones when the network raises an event. The typed subscriptions wrap the caller's
 * function in one that takes the whole event and passes on only the part it needs, so Raise deals
 * with a single call type. The mutex guards the list alone and is not held while handlers run.
 */
#include "platform/ads/Advert.h"

#include <utility>

namespace bv {

Advert::Advert(AdFormat format, std::string unitId) : _format(format), _unitId(std::move(unitId)) {}

void Advert::Subscribe(bool anyKind, AdEventKind kind, Function<void(const AdEvent&)> call) {
    std::lock_guard lock(_mutex);
    _handlers.push_back({anyKind, kind, std::move(call)});
}

void Advert::OnLoaded(Function<void()> handler) {
    Subscribe(false, AdEventKind::Loaded, [h = std::move(handler)](const AdEvent&) { h(); });
}
void Advert::OnFailedToLoad(Function<void(const AdError&)> handler) {
    Subscribe(false, AdEventKind::FailedToLoad,
              [h = std::move(handler)](const AdEvent& e) { h(e.error); });
}
void Advert::OnFailedToShow(Function<void(const AdError&)> handler) {
    Subscribe(false, AdEventKind::FailedToShow,
              [h = std::move(handler)](const AdEvent& e) { h(e.error); });
}
void Advert::OnRewardEarned(Function<void(const AdReward&)> handler) {
    Subscribe(false, AdEventKind::RewardEarned,
              [h = std::move(handler)](const AdEvent& e) { h(e.reward); });
}
void Advert::OnClosed(Function<void()> handler) {
    Subscribe(false, AdEventKind::Closed, [h = std::move(handler)](const AdEvent&) { h(); });
}
void Advert::OnAnyEvent(Function<void(const AdEvent&)> handler) {
    // The kind passed here is only a filler: Raise tests anyKind first, so it is not compared for
    // these handlers.
    Subscribe(true, AdEventKind::Loaded, std::move(handler));
}

void Advert::Raise(const AdEvent& event) {
    // Copy the matching handlers and call them unlocked: a handler may
    // subscribe, load or show, which takes the lock again.
    std::vector<Function<void(const AdEvent&)>> matching;
    {
        std::lock_guard lock(_mutex);
        for (const Handler& h : _handlers) {
            if (h.anyKind || h.kind == event.kind) {
                matching.push_back(h.call);
            }
        }
    }
    for (const auto& call : matching) {
        call(event);
    }
}

}  // namespace bv
