#pragma once
#include <vector>

#include "platform/Math.h"
#include "platform/render/ComponentList.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/Component.h"

namespace bv {

// Draws a sprite at its object's transform: the sprite spans one world unit
// per unit of scale, centred on the object. Drawn while the component is
// enabled and its object active; hiding a sprite is SetEnabled(false).
// Higher sortingOrder draws later (on top); equal orders draw in creation order.
//
// With drawMode Sliced a sprite that has a border (a rounded box) keeps it at
// sliceBorder world units whatever the object's size, its edges and middle
// stretched: a tall obstacle keeps round corners instead of long ovals.
class SpriteRenderer : public Component {
  public:
    enum class DrawMode : unsigned char { Simple, Sliced };

    Sprite sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    // Whether the camera's glow takes this sprite in (see SpriteDraw::glows).
    bool glows = true;
    DrawMode drawMode = DrawMode::Simple;
    float sliceBorder = 0.25f;

    // World-space centre, size and rotation of the drawn quad.
    Vec2 WorldCenter() const;
    Vec2 WorldSize() const;
    float WorldRotation() const;
    Rect WorldBounds() const;

    // Every renderer currently drawn, in no particular order.
    static const std::vector<SpriteRenderer*>& Visible();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ComponentList<SpriteRenderer>;
    friend class RenderSystem;
    int _listSlot = -1;
    SpriteLookup _lookup;
};

}  // namespace bv
