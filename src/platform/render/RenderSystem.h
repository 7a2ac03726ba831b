#pragma once
#include <vector>

#include "platform/loop/EngineSystem.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderLayer.h"
#include "platform/render/SpriteLibrary.h"

namespace bv {

class Engine;

class Camera;
class ParticleSystem;

// Builds each frame's DrawList in the engine's render phase (after LateUpdate)
// and hands it to the backend:
//   1. clear colour and view of Camera::main() (no main camera: no world drawn);
//   2. every visible SpriteRenderer and every particle system with live
//      particles that overlaps the view, back to front by sortingOrder (equal
//      orders in creation order);
//   3. the main camera's enabled image effects (run by the backend on the
//      world's image, before the layers);
//   4. the layers (the UI) in the order they were added.
// The buffers are reused, so a steady frame allocates nothing.
// Create it after the Engine and destroy it before.
class RenderSystem final : public EngineSystem {
  public:
    // `sprites` is the library the frames' sprite names resolve in; it must
    // outlive the render system.
    RenderSystem(Engine& engine, RenderBackend& backend, const SpriteLibrary& sprites);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The most recently created live render system (the screenshot reads the
    // frame through its backend), or null.
    static RenderSystem* Current();

    void AddLayer(RenderLayer* layer);
    void RemoveLayer(RenderLayer* layer);

    // Builds and submits a frame now (the engine calls it through OnRender).
    void RenderFrame();
    void OnRender() override { RenderFrame(); }

    const DrawList& lastFrame() const { return _list; }
    const SpriteLibrary& sprites() const { return _sprites; }
    RenderBackend& backend() { return _backend; }

  private:
    void EmitWorld(const Camera* camera);
    void EmitParticles(ParticleSystem& system);

    Engine& _engine;
    RenderBackend& _backend;
    const SpriteLibrary& _sprites;
    std::vector<RenderLayer*> _layers;
    DrawList _list;
};

}  // namespace bv
