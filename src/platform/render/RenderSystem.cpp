/*
 * Builds one DrawList per frame and hands it to the backend. With an active camera, RenderFrame
 * copies the camera's view, gathers sprites and particle systems through EmitWorld, and lists the
 * camera's enabled image effects; the layers then add their draws on top, camera or not. Each
 * particle system becomes one entry among the sprites that points at a run in a shared particle
 * array, so both kinds are sorted together. The constructor gives the backend its atlas before
 * registering with the engine, and the destructor undoes the registrations in reverse order.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/loop/CurrentInstance.h"
#include "platform/loop/Engine.h"
#include "platform/render/Affine2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
// The transform's local-to-world map as one matrix, so a local-space particle
// system places its particles without walking the parent chain per particle.
Affine2D WorldMatrix(const Transform& t) {
    const Affine2D local =
        Affine2D::TRS(t.localPosition().xy(), t.localEulerAngles().z, t.localScale().xy());
    // The parent's matrix stands on the left so that the local map applies first; the recursion
    // ends at the root, which has no parent.
    return t.parent() ? WorldMatrix(*t.parent()) * local : local;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderBackend& backend, const SpriteLibrary& sprites)
    : _engine(engine), _backend(backend), _sprites(sprites) {
    _list.sprites.reserve(512);
    _list.particles.reserve(2048);
    _list.ui.reserve(512);
    _list.effects.reserve(4);
    _backend.SetAtlas(_sprites.atlas());
    _engine.AddSystem(this);
    CurrentInstance<RenderSystem>::Enter(this);
}

RenderSystem::~RenderSystem() {
    CurrentInstance<RenderSystem>::Leave(this);
    _engine.RemoveSystem(this);
}

RenderSystem* RenderSystem::Current() {
    return CurrentInstance<RenderSystem>::Get();
}

void RenderSystem::AddLayer(RenderLayer* layer) {
    // A null layer is ignored, and so is one already added, which would otherwise draw twice each
    // frame.
    if (layer && std::find(_layers.begin(), _layers.end(), layer) == _layers.end()) {
        _layers.push_back(layer);
    }
}

void RenderSystem::RemoveLayer(RenderLayer* layer) {
    std::erase(_layers, layer);
}

void RenderSystem::RenderFrame() {
    _list.Clear();
    _list.screenSize = Camera::ScreenSize();
    // Without an active camera the frame is cleared to opaque black and holds only what the layers
    // draw.
    _list.clearColor = {0, 0, 0, 1};
    Camera* camera = Camera::main();
    if (camera && camera->isActiveAndEnabled()) {
        _list.clearColor = camera->backgroundColor;
        _list.camera.present = true;
        _list.camera.center = camera->transform().position().xy();
        _list.camera.orthographicSize = camera->orthographicSize;
        _list.camera.pixelsPerUnit = camera->pixelsPerUnit();
        _list.camera.worldBounds = camera->ViewBounds();
        EmitWorld(camera);
        // Effects are listed in the order of the camera object's components.
        for (const auto& component : camera->gameObject().components()) {
            auto* effect = dynamic_cast<ImageEffect*>(component.get());
            if (effect && effect->isActiveAndEnabled()) {
                _list.effects.push_back(effect);
            }
        }
    }
    for (RenderLayer* layer : _layers) {
        layer->EmitDraws(_list, _sprites);
    }
    _backend.Render(_list);
}

void RenderSystem::EmitWorld(const Camera* camera) {
    const Rect view = camera->ViewBounds();
    for (SpriteRenderer* r : SpriteRenderer::Visible()) {
        SpriteDraw d;
        d.object = r->ownerId();
        d.sortingOrder = r->sortingOrder;
        d.sequence = r->instanceId();
        d.sprite = r->_lookup.Resolve(r->sprite, _sprites);
        const Transform& t = r->transform();
        d.center = t.position().xy();
        d.size = t.lossyScale().xy();
        d.rotation = t.WorldRotationZ();
        d.color = r->color;
        d.glows = r->glows;
        if (r->drawMode == SpriteRenderer::DrawMode::Sliced) {
            d.sliceBorder = r->sliceBorder;
        }
        // Sprites wholly outside the camera's view are dropped here; particle systems below are
        // added without this test.
        if (d.WorldBounds().Overlaps(view)) {
            _list.sprites.push_back(d);
        }
    }
    for (ParticleSystem* p : ParticleSystem::Active()) {
        if (p->particleCount() > 0) {
            EmitParticles(*p);
        }
    }
    // std::sort does not keep equal elements in order, so the sequence breaks ties and overlapping
    // sprites of one sortingOrder do not swap between frames. Orders and sequences (1, 5), (0, 9),
    // (1, 2) become (0, 9), (1, 2), (1, 5). Moving a particle entry is harmless, as it refers to
    // its quads by index.
    std::sort(_list.sprites.begin(), _list.sprites.end(),
              [](const SpriteDraw& a, const SpriteDraw& b) {
                  return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                          : a.sequence < b.sequence;
              });
}

void RenderSystem::EmitParticles(ParticleSystem& system) {
    SpriteDraw d;
    d.object = system.ownerId();
    d.sortingOrder = system.sortingOrder;
    d.sequence = system.instanceId();
    d.sprite = system._lookup.Resolve(system.sprite, _sprites);
    d.isParticles = true;
    // Read before the loop appends: if earlier systems left 30 quads and this one has 12, its run
    // is 30 to 41.
    d.firstParticle = static_cast<int>(_list.particles.size());
    const bool local = system.simulationSpace == ParticleSystem::SimulationSpace::Local;
    const Transform& t = system.transform();
    // World-space particles already hold world positions and sizes, so they take scale 1 and no
    // turn. A particle has a single size, so only the x scale is used for local ones.
    const float scale = local ? t.lossyScale().x : 1.0f;
    const float turn = local ? t.WorldRotationZ() : 0.0f;
    const Affine2D toWorld = local ? WorldMatrix(t) : Affine2D{};
    // Starts inside out so that the first quad replaces all four sides. This needs at least one
    // particle, which EmitWorld checks before calling.
    Rect bounds{1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < system.particleCount(); ++i) {
        const Particle& p = system.particles()[i];
        const float life = p.age / p.lifetime;
        ParticleQuad q;
        q.center = toWorld.Apply(p.position);
        // At half its life, a particle of size 0.2 with an endSizeMultiplier of 0 and scale 1 is
        // drawn at 0.1.
        q.size = p.size * scale * Lerp(1.0f, system.endSizeMultiplier, life);
        q.rotation = p.rotation + turn;
        q.color = p.color.WithAlpha(p.color.a * Lerp(1.0f, system.endAlphaMultiplier, life));
        _list.particles.push_back(q);
        // Pads by the full size rather than half, which covers a square at any rotation: its
        // corners lie about 0.71 of a side from the centre.
        bounds = {
            std::min(bounds.xMin, q.center.x - q.size), std::min(bounds.yMin, q.center.y - q.size),
            std::max(bounds.xMax, q.center.x + q.size), std::max(bounds.yMax, q.center.y + q.size)};
    }
    d.particleCount = system.particleCount();
    d.center = bounds.center();
    d.size = bounds.size();
    d.color = system.startColor;
    _list.sprites.push_back(d);
}

}  // namespace bv
