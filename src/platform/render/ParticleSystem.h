#pragma once
#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace bv {

// Particle effect on its object. (The CPU simulation fills this in.)
class ParticleSystem : public Component {
  public:
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return _playing; }
    // The constant colour new particles start with.
    Color startColor{1, 1, 1, 1};

  private:
    bool _playing = false;
};

}  // namespace bv
