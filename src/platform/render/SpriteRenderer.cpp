/*
 * Keeps the shared list of enabled sprite renderers and works out each one's quad from its
 * transform.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/scene/Transform.h"

namespace bv {
namespace {
// Created on first use, so it does not depend on the order in which statics of different files are
// initialised.
ComponentList<SpriteRenderer>& List() {
    static ComponentList<SpriteRenderer> list;
    return list;
}
}  // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::Visible() {
    return List().items();
}

void SpriteRenderer::OnEnable() {
    List().Add(this, _listSlot);
}
void SpriteRenderer::OnDisable() {
    List().Remove(this, _listSlot);
}

Vec2 SpriteRenderer::WorldCenter() const {
    return transform().position().xy();
}
Vec2 SpriteRenderer::WorldSize() const {
    return transform().lossyScale().xy();
}
float SpriteRenderer::WorldRotation() const {
    return transform().WorldRotationZ();
}
Rect SpriteRenderer::WorldBounds() const {
    // Uses SpriteDraw's own bounds calculation instead of a second copy here.
    SpriteDraw d;
    d.center = WorldCenter();
    d.size = WorldSize();
    d.rotation = WorldRotation();
    return d.WorldBounds();
}

}  // namespace bv
