#pragma once

namespace bv {

struct DrawList;
class SpriteLibrary;

// Something that adds draws after the world, such as the UI. Layers emit in
// the order they were added to the RenderSystem.
class RenderLayer {
  public:
    virtual ~RenderLayer() = default;
    virtual void EmitDraws(DrawList& list, const SpriteLibrary& sprites) = 0;
};

}  // namespace bv
