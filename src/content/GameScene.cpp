#include "content/GameScene.h"

#include <string>

#include "content/CourseTemplates.h"
#include "content/Themes.h"
#include "content/Tuning.h"
#include "content/VehicleCatalogue.h"
#include "core/GameManager.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "services/FastMobileBloom.h"

namespace bv {
namespace {

template <typename T>
Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : Ref<T>();
}

ParticleSystem* AddEffect(Scene& scene, const char* name, Transform* parent) {
    return scene.CreateObject(name, parent)->AddComponent<ParticleSystem>();
}

SpriteRenderer* AddPicture(Scene& scene, const char* name, Transform* parent, const char* sprite,
                           int sortingOrder) {
    GameObject* o = scene.CreateObject(name, parent);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite{sprite};
    sr->sortingOrder = sortingOrder;
    return sr;
}

}  // namespace

GameSceneObjects BuildGameScene(Scene& scene) {
    Scene::BuildScope scope(scene);
    const Tuning& t = GameTuning();
    GameSceneObjects s;

    // The camera, with the two background pictures and the crash flash on it
    // so that they always fill the view.
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetLocalPosition(t.cameraStart);
    s.camera = cameraObject->AddComponent<Camera>();
    s.camera->orthographicSize = t.cameraOrthographicSize;
    Camera::SetMain(s.camera);
    // The glow on bright parts of the course (coins, the vehicle, effects).
    s.bloom = cameraObject->AddComponent<FastMobileBloom>();
    s.bloom->fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    s.cameraParticles = AddEffect(scene, "CameraParticles", &cameraObject->transform());
    s.background = AddPicture(scene, "Background", &cameraObject->transform(), sprites::Background,
                              t.backgroundSortingOrder);
    s.background1 = AddPicture(scene, "Background1", &cameraObject->transform(),
                               sprites::Background, t.backgroundSortingOrder);
    // Stacked one above the other, so that scrolling them shows no seam.
    s.background->transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    s.background1->transform().SetLocalPosition({0.0f, t.backgroundSize.y, 10.0f});
    for (SpriteRenderer* bg : {s.background, s.background1}) {
        bg->transform().SetLocalScale({t.backgroundSize.x, t.backgroundSize.y, 1.0f});
    }
    SpriteRenderer* flash =
        AddPicture(scene, "Flash", &cameraObject->transform(), sprites::Flash, t.flashSortingOrder);
    flash->transform().SetLocalPosition({0.0f, 0.0f, 9.0f});
    flash->transform().SetLocalScale({t.backgroundSize.x, t.backgroundSize.y, 1.0f});
    s.flash = &flash->gameObject();
    s.flash->SetActive(false);

    // The fixed section the vehicle starts on; the pooled ones stack above it.
    s.startingPath = AddPicture(scene, "StartingPath", nullptr, sprites::Path, t.pathSortingOrder);
    s.startingPath->transform().SetLocalPosition(t.startingPathPosition);
    s.startingPath->transform().SetLocalScale({t.laneWidth, t.pathSectionHeight, 1.0f});

    s.obstacleSpawnStartPoint = scene.Instantiate(StartPointTemplate());
    s.levelEndTrigger = scene.Instantiate(FinishLineTemplate());

    // The vehicle and its effects.
    s.vehicle = scene.CreateObject("Player");
    s.vehicle->tag = "Player";
    s.vehicle->transform().SetLocalPosition(t.vehicleStart);
    s.vehicleSprite = s.vehicle->AddComponent<SpriteRenderer>();
    s.vehicleSprite->sortingOrder = t.vehicleSortingOrder;
    s.vehicleSprite->transform().SetLocalScale({t.vehicleSize, t.vehicleSize, 1.0f});
    Transform* vehicle = &s.vehicle->transform();
    s.playerParticles = AddEffect(scene, "PlayerParticles", vehicle);
    s.trailParticles = AddEffect(scene, "Trail", vehicle);
    s.blastParticles = AddEffect(scene, "Blast", vehicle);
    for (int i = 0; i < t.boostEffectCount; ++i) {
        const std::string name = "Boost" + std::to_string(i);
        s.boostParticles.push_back(AddEffect(scene, name.c_str(), vehicle));
    }
    s.confetti = AddEffect(scene, "Confetti", &cameraObject->transform());

    // The run controller, wired to the scene. Its Awake applies the first
    // theme to these pieces, so they must all exist first: the build scope
    // holds every hook until the scene is complete.
    GameObject* gmObject = scene.CreateObject("GameManager");
    GameManager* gm = gmObject->AddComponent<GameManager>();
    gm->obstaclePrefab = ObstacleTemplate();
    gm->pathPrefab = PathSectionTemplate();
    gm->coinPrefab = CoinTemplate();
    gm->minObstacleSize = t.minObstacleSize;
    gm->maxObstacleSize = t.maxObstacleSize;
    gm->scriptableTheme = CourseThemes();
    gm->background = RefOf(s.background);
    gm->background1 = RefOf(s.background1);
    gm->startingPath = RefOf(s.startingPath);
    gm->playerSpriteRenderer = RefOf(s.vehicleSprite);
    gm->cameraParticles = RefOf(s.cameraParticles);
    gm->playerParticles = RefOf(s.playerParticles);
    gm->mainCamera = RefOf(s.camera);
    gm->confetti = RefOf(s.confetti);
    gm->obstacleSpawnStartPoint = s.obstacleSpawnStartPoint->ref();
    gm->levelEndTrigger = s.levelEndTrigger->ref();
    gm->flash = s.flash->ref();
    for (ParticleSystem* boost : s.boostParticles) {
        gm->playerParticlesArray.push_back(RefOf(boost));
    }
    gm->playerData = VehicleCatalogue();
    s.gameManager = gm;
    return s;
}

}  // namespace bv
