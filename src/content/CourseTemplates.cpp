#include "content/CourseTemplates.h"

#include "content/Tuning.h"
#include "core/Obstacle.h"
#include "core/Path.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {

SpriteRenderer* AddSprite(GameObject* o, const char* sprite, int sortingOrder) {
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite{sprite};
    sr->sortingOrder = sortingOrder;
    return sr;
}

}  // namespace

Template ObstacleTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("Obstacle");
        o->tag = "Finish";
        o->transform().SetLocalScale({t.obstacleWidth, 1.0f, 1.0f});
        SpriteRenderer* sr = AddSprite(o, sprites::Obstacle, t.obstacleSortingOrder);
        o->AddComponent<Obstacle>()->spriteRnd = sr->RefTo(sr);
        return o;
    };
}

Template CoinTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("Coin");
        o->transform().SetLocalScale({t.coinSize, t.coinSize, 1.0f});
        AddSprite(o, sprites::Coin, t.coinSortingOrder);
        return o;
    };
}

Template PathSectionTemplate() {
    return [](Scene& scene) {
        const Tuning& t = GameTuning();
        GameObject* o = scene.CreateObject("Path");
        o->transform().SetLocalScale({t.laneWidth, t.pathSectionHeight, 1.0f});
        SpriteRenderer* sr = AddSprite(o, sprites::Path, t.pathSortingOrder);
        o->AddComponent<Path>()->spriteRnd = sr->RefTo(sr);
        return o;
    };
}

Template StartPointTemplate() {
    return [](Scene& scene) {
        GameObject* o = scene.CreateObject("ObstacleSpawnStartPoint");
        o->transform().SetLocalPosition(GameTuning().obstacleSpawnStart);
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
        AddSprite(o, sprites::FinishLine, t.finishLineSortingOrder);
        return o;
    };
}

}  // namespace bv
