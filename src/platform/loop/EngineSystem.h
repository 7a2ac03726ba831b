#pragma once

namespace bv {

// A service that takes part in the frame: physics, UI input, adverts, network.
// Apart from the engine hub (Engine.h) so that a system's header needs only
// this and a forward declaration of the Engine it registers with.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}             // after input, before the fixed steps
    virtual void OnFixedStep(float /*dt*/) {}  // after FixedUpdate, each step
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}  // after end-of-frame waits and destroys
};

}  // namespace bv
