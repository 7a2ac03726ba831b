#pragma once
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class ParticleSystem;
class SpriteRenderer;

// Where a recorded run's vehicle was at each of its frames, and whether it
// was shown (a crashed vehicle is not).
struct GhostPose {
    float x = 0, y = 0;
    bool shown = false;

    bool operator==(const GhostPose&) const = default;
};

// A shared run raced beside the live one: a translucent picture of the
// recorded vehicle with a trail of its own, put each frame where the record's
// vehicle was at the live vehicle's frame. It has no body and no collider, so
// it touches nothing and nothing touches it: it cannot change the live run.
class GhostVehicle : public Component {
  public:
    static constexpr float Alpha = 0.4f;

    Ref<SpriteRenderer> picture;
    Ref<ParticleSystem> trail;

    // The poses, one per frame from the vehicle's start.
    void SetPath(std::vector<GhostPose> path) { _path = std::move(path); }
    bool HasPath() const { return !_path.empty(); }
    // Shows the ghost at its start; it follows `frame` until Hide.
    void Begin();
    void Hide();
    // Puts the ghost where the record's vehicle was at `frame`.
    void Follow(std::int64_t frame);

  protected:
    void Update() override;

  private:
    std::vector<GhostPose> _path;
    bool _shown = false;
};

}  // namespace bv
