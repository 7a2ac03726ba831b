#include "content/CourseTemplates.h"

#include "content/Tuning.h"
#include "core/Obstacle.h"
#include "core/Path.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "world/CloseCallTrigger.h"
#include "world/Coin.h"
#include "world/ColliderController.h"
#include "world/ColliderMargin.h"
#include "world/LevelEndTrigger.h"
#include "world/ObstacleSpawnTrigger.h"
#include "world/PathSpawnTrigger.h"

namespace bv {
namespace {

SpriteRenderer* AddSprite(GameObject* o, const char* sprite, int sortingOrder) {
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite{sprite};
    sr->sortingOrder = sortingOrder;
    return sr;
}

Collider2D* AddTrigger(GameObject* o, Vec2 size) {
    auto* c = o->AddComponent<Collider2D>();
    c->SetSize(size);
    c->SetTrigger(true);
    return c;
}

}  // namespace

GameObject* AddUnscaledChild(Scene& scene, const char* name, GameObject* parent) {
    GameObject* child = scene.CreateObject(name, &parent->transform());
    const Vec3 s = parent->transform().lossyScale();
    child->transform().SetLocalScale({1.0f / s.x, 1.0f / s.y, 1.0f});
    return child;
}

GameObject* AddPathSpawnZone(Scene& scene, GameObject* section, float offsetY) {
    const Tuning& t = GameTuning();
    GameObject* zone = AddUnscaledChild(scene, "PathSpawnZone", section);
    zone->transform().SetPosition(section->transform().position() + Vec3{0.0f, offsetY, 0.0f});
    AddTrigger(zone, {t.laneWidth, t.pathSpawnZoneThickness});
    zone->AddComponent<PathSpawnTrigger>();
    return zone;
}

Template ObstacleTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("Obstacle");
        o->tag = "Finish";
        o->layer = t.obstacleLayer;
        o->transform().SetLocalScale({t.obstacleWidth, 1.0f, 1.0f});
        SpriteRenderer* sr = AddSprite(o, sprites::Obstacle, t.obstacleSortingOrder);
        // Its rounded ends stay round however tall it stands: the border (a
        // quarter of the sprite) is kept at the size it has across the width.
        sr->drawMode = SpriteRenderer::DrawMode::Sliced;
        sr->sliceBorder = t.obstacleWidth * 0.25f;
        o->AddComponent<Obstacle>()->spriteRnd = sr->RefTo(sr);
        // The whole drawn box is solid to the vehicle's touch: a crash.
        Collider2D* body = AddTrigger(o, {1.0f, 1.0f});
        o->AddComponent<ColliderController>()->coll = body->RefTo(body);
        // The close-call zone: the same box grown by the margin, sized when
        // the level builder activates the obstacle at its height. Untagged,
        // so touching the zone alone is no crash.
        GameObject* zone = scene.CreateObject("CloseCallZone", &o->transform());
        zone->AddComponent<ColliderMargin>()->margin = t.closeCallMargin;
        AddTrigger(zone, {1.0f, 1.0f});
        zone->AddComponent<CloseCallTrigger>();
        return o;
    };
}

Template CoinTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("Coin");
        o->transform().SetLocalScale({t.coinSize, t.coinSize, 1.0f});
        SpriteRenderer* sr = AddSprite(o, sprites::Coin, t.coinSortingOrder);
        const float trigger = t.coinTriggerSize / t.coinSize;
        AddTrigger(o, {trigger, trigger});
        auto* burst =
            scene.CreateObject("CoinBurst", &o->transform())->AddComponent<ParticleSystem>();
        // One short burst in the coin's colour family; a few particles each,
        // as 130 coins keep their particle arrays for the whole game.
        burst->loop = false;
        burst->duration = 0.3f;
        burst->rateOverTime = 0;
        burst->bursts = {{0.0f, 8}};
        burst->maxParticles = 8;
        burst->startLifetime = {0.25f, 0.4f};
        burst->startSpeed = {2.0f, 4.0f};
        burst->spreadAngle = 360;
        burst->simulationSpace = ParticleSystem::SimulationSpace::World;
        burst->sprite = Sprite{sprites::Coin};
        burst->sortingOrder = t.coinSortingOrder;
        auto* coin = o->AddComponent<Coin>();
        coin->spriteRnd = sr->RefTo(sr);
        coin->particles = burst->RefTo(burst);
        return o;
    };
}

Template PathSectionTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("Path");
        o->transform().SetLocalScale({t.laneWidth, t.pathSectionHeight, 1.0f});
        SpriteRenderer* sr = AddSprite(o, sprites::Path, t.pathSortingOrder);
        sr->glows = false;  // the ground the course is drawn on
        o->AddComponent<Path>()->spriteRnd = sr->RefTo(sr);
        AddPathSpawnZone(scene, o, t.pathSpawnZoneOffsetY);
        return o;
    };
}

Template CoinIconTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("CoinIcon");
        RectTransform* r = RectTransform::Of(*o);
        r->sizeDelta = t.coinIconSize;
        auto* image = o->AddComponent<Image>();
        image->sprite = Sprite{sprites::Coin};
        image->raycastTarget = false;  // flies over the HUD without taking its taps
        return o;
    };
}

Template StartPointTemplate() {
    return [](Scene& scene) {
        GameObject* o = scene.CreateObject("ObstacleSpawnStartPoint");
        o->transform().SetLocalPosition(GameTuning().obstacleSpawnStart);
        o->AddComponent<ObstacleSpawnTrigger>();
        return o;
    };
}

Template FinishLineTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        // Inactive until the generator has placed it: its colour is the
        // level's, taken when it is activated.
        GameObject* o = scene.CreateObject("LevelEndTrigger", nullptr, false);
        o->transform().SetLocalScale({t.laneWidth, t.finishLineThickness, 1.0f});
        SpriteRenderer* sr = AddSprite(o, sprites::FinishLine, t.finishLineSortingOrder);
        AddTrigger(o, {1.0f, 1.0f});
        o->AddComponent<LevelEndTrigger>()->selfSpriteRenderer = sr->RefTo(sr);
        return o;
    };
}

}  // namespace bv
