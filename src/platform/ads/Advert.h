#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Function.h"
#include "platform/ads/AdTypes.h"

namespace bv {

// One advert object of an advert network, made for one unit id: loaded once,
// shown once. Like a mobile SDK's, its callbacks run on the network's own
// thread, never on the game's main thread; a subscriber marshals them itself.
// Subscribe before Load, so that a load that completes at once is not missed.
// Subscribing, loading and showing are safe from any thread.
class Advert : public std::enable_shared_from_this<Advert> {
  public:
    Advert(AdFormat format, std::string unitId);
    virtual ~Advert() = default;
    Advert(const Advert&) = delete;
    Advert& operator=(const Advert&) = delete;

    AdFormat format() const { return _format; }
    const std::string& unitId() const { return _unitId; }

    void OnLoaded(Function<void()> handler);
    void OnFailedToLoad(Function<void(const AdError&)> handler);
    void OnFailedToShow(Function<void(const AdError&)> handler);
    void OnRewardEarned(Function<void(const AdReward&)> handler);
    void OnClosed(Function<void()> handler);
    // Every event, whatever its kind (diagnostics and tests).
    void OnAnyEvent(Function<void(const AdEvent&)> handler);

    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual bool IsLoaded() const = 0;

    // For the network: runs the handlers subscribed for `event` on the calling
    // thread, in subscription order. Handlers added meanwhile wait for the next event.
    void Raise(const AdEvent& event);

  private:
    struct Handler {
        bool anyKind = false;
        AdEventKind kind = AdEventKind::Loaded;
        Function<void(const AdEvent&)> call;
    };
    void Subscribe(bool anyKind, AdEventKind kind, Function<void(const AdEvent&)> call);

    const AdFormat _format;
    const std::string _unitId;
    std::mutex _mutex;
    std::vector<Handler> _handlers;
};

}  // namespace bv
