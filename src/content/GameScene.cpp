#include "content/GameScene.h"

#include <iterator>
#include <string>

#include "content/CourseTemplates.h"
#include "content/Effects.h"
#include "content/RunOverlay.h"
#include "content/Texts.h"
#include "content/Themes.h"
#include "content/Tuning.h"
#include "content/VehicleCatalogue.h"
#include "core/GameManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/FastMobileBloom.h"
#include "world/CameraFollow.h"
#include "world/CameraFollowStopper.h"
#include "world/CoinAnimator.h"
#include "world/GhostVehicle.h"
#include "world/PlayerController.h"
#include "world/TextAnimator.h"
#include "world/TextComponent.h"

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

Collider2D* AddLaneEdge(Scene& scene, const char* name, Transform* lane, float side) {
    const Tuning& t = GameTuning();
    GameObject* o = scene.CreateObject(name, lane);
    o->transform().SetLocalPosition({side * (t.laneWidth + t.laneEdgeThickness) * 0.5f,
                                     t.laneBottom + t.laneLength * 0.5f, 0.0f});
    auto* c = o->AddComponent<Collider2D>();
    c->SetSize({t.laneEdgeThickness, t.laneLength});
    return c;
}

// A label of the floating praise: its box (what is shown, moved, turned and
// scaled) with the text inside. The left box is shown turned half a turn about
// the vertical axis, which mirrors its tilt to lean the other way; its text is
// turned back inside it so that it still reads forwards.
TextComponent AddPraiseLabel(Scene& scene, const char* name, Transform* canvas, Vec2 home,
                             bool turnedBox) {
    const Tuning& t = GameTuning();
    GameObject* box = scene.CreateObject(name, canvas);
    RectTransform* r = RectTransform::Of(*box);
    r->anchorMin = r->anchorMax = {0.0f, 0.0f};
    r->sizeDelta = t.praiseTextSize;
    r->SetAnchoredPosition(home);
    GameObject* label = scene.CreateObject("Text", &box->transform());
    RectTransform::Of(*label)->StretchToParent();
    if (turnedBox) {
        label->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    }
    auto* text = label->AddComponent<Text>();
    text->fontSize = t.praiseFontSize;
    return {text->RefTo(text), r->RefTo(r)};
}

// The vehicle: a bullet body with a solid box (it slides along the lane's
// edges and enters every trigger), its picture and effects, and the point its
// automated mode looks ahead from.
void AddVehicle(Scene& scene, GameSceneObjects& s) {
    const Tuning& t = GameTuning();
    s.vehicle = scene.CreateObject("Player");
    s.vehicle->tag = "Player";
    s.vehicle->transform().SetLocalPosition(t.vehicleStart);
    s.vehicleSprite = s.vehicle->AddComponent<SpriteRenderer>();
    s.vehicleSprite->sortingOrder = t.vehicleSortingOrder;
    s.vehicleSprite->transform().SetLocalScale({t.vehicleSize, t.vehicleSize, 1.0f});
    s.vehicleBody = s.vehicle->AddComponent<Rigidbody2D>();
    s.vehicleBody->SetBullet(true);
    s.vehicleBody->SetFixedRotation(true);
    s.vehicleBody->SetGravityScale(0.0f);
    s.vehicleBody->SetMass(t.vehicleMass);
    s.vehicleBody->SetLinearDamping(t.vehicleLinearDamping);
    s.vehicleCollider = s.vehicle->AddComponent<Collider2D>();
    const float colliderSize = t.vehicleColliderSize / t.vehicleSize;
    s.vehicleCollider->SetSize({colliderSize, colliderSize});
    Transform* vehicle = &s.vehicle->transform();
    s.playerParticles = AddEffect(scene, "PlayerParticles", vehicle);
    effects::DesignExhaust(*s.playerParticles);
    s.trailParticles = AddEffect(scene, "Trail", vehicle);
    effects::DesignTrail(*s.trailParticles);
    s.blastParticles = AddEffect(scene, "Blast", vehicle);
    effects::DesignBlast(scene, *s.blastParticles);
    for (int i = 0; i < t.boostEffectCount; ++i) {
        const std::string name = "Boost" + std::to_string(i);
        s.boostParticles.push_back(AddEffect(scene, name.c_str(), vehicle));
        effects::DesignBoost(scene, *s.boostParticles.back(), i);
    }
    GameObject* nose = scene.CreateObject("RayCastPoint", vehicle);
    nose->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});  // the top edge of the picture
}

// A raced run's ghost: the vehicle's picture, translucent and just behind
// it, with a trail of its own; no body, no collider. Hidden until a race.
void AddGhost(Scene& scene, GameSceneObjects& s) {
    const Tuning& t = GameTuning();
    GameObject* ghost = scene.CreateObject("Ghost");
    ghost->tag = "Ghost";
    ghost->transform().SetLocalPosition(t.vehicleStart);
    auto* picture = ghost->AddComponent<SpriteRenderer>();
    picture->sortingOrder = t.vehicleSortingOrder - 1;
    picture->color = Color{1, 1, 1, GhostVehicle::Alpha};
    // The first vehicle until a race names the record's.
    picture->sprite = VehicleCatalogue().playerDictionary.at(EnumPlayer::Default).sprite;
    picture->transform().SetLocalScale({t.vehicleSize, t.vehicleSize, 1.0f});
    ParticleSystem* trail = AddEffect(scene, "GhostTrail", &ghost->transform());
    effects::DesignTrail(*trail);
    trail->startColor = trail->startColor.WithAlpha(trail->startColor.a * GhostVehicle::Alpha);
    s.ghost = ghost->AddComponent<GhostVehicle>();
    s.ghost->picture = RefOf(picture);
    s.ghost->trail = RefOf(trail);
    ghost->SetActive(false);
}

// The camera follows the vehicle, and stops a little before the finish line.
void AddCameraFollow(Scene& scene, GameSceneObjects& s) {
    const Tuning& t = GameTuning();
    s.cameraFollow = s.camera->gameObject().AddComponent<CameraFollow>();
    s.cameraFollow->offSetY = t.cameraFollowOffsetY;
    s.cameraFollow->target = s.vehicle->ref();
    s.cameraStopper = AddUnscaledChild(scene, "CameraFollowStopper", s.levelEndTrigger);
    s.cameraStopper->transform().SetLocalPosition(
        {0.0f, -t.cameraStopperBelowFinish / t.finishLineThickness, 0.0f});
    auto* c = s.cameraStopper->AddComponent<Collider2D>();
    c->SetSize({t.laneWidth, t.cameraStopperThickness});
    c->SetTrigger(true);
    s.cameraStopper->AddComponent<CameraFollowStopper>()->cameraFollow = RefOf(s.cameraFollow);
}

// The close call's coin icons, and the floating praise on its own canvas
// (it survives scene loads), both over the panels.
void AddCloseCallEffects(Scene& scene, GameSceneObjects& s) {
    const Tuning& t = GameTuning();
    GameObject* effects = scene.CreateObject("EffectsCanvas");
    effects->AddComponent<Canvas>()->sortingOrder = t.effectsCanvasSortingOrder;
    s.coinAnimator = effects->AddComponent<CoinAnimator>();
    s.coinAnimator->coinPrefab = CoinIconTemplate();
    s.coinAnimator->animationCurve = t.coinFlyEase;

    GameObject* praise = scene.CreateObject("TextAnimator");
    praise->AddComponent<Canvas>()->sortingOrder = t.effectsCanvasSortingOrder;
    s.textAnimator = praise->AddComponent<TextAnimator>();
    s.textAnimator->leftTextComponent =
        AddPraiseLabel(scene, "LeftText", &praise->transform(), t.praiseLeftHome, true);
    s.textAnimator->rightTextComponent =
        AddPraiseLabel(scene, "RightText", &praise->transform(), t.praiseRightHome, false);
    s.textAnimator->texts.assign(std::begin(texts::kPraise), std::end(texts::kPraise));
}

PlayerController* AddPlayerController(const GameSceneObjects& s) {
    const Tuning& t = GameTuning();
    auto* pc = s.vehicle->AddComponent<PlayerController>();
    pc->rb = RefOf(s.vehicleBody);
    pc->selfSpriteRenderer = RefOf(s.vehicleSprite);
    pc->blastParticles = RefOf(s.blastParticles);
    pc->trailParticles = RefOf(s.trailParticles);
    pc->selfCollider = RefOf(s.vehicleCollider);
    pc->particles = RefOf(s.playerParticles);
    pc->force = t.sideForce;
    pc->maxSpeed = t.maxSpeed;
    pc->speedChangeRate = t.speedChangeRate;
    pc->startForceShare = t.startForceShare;
    pc->flickerAlpha = t.flickerAlpha;
    pc->flickerLegSeconds = t.flickerLegSeconds;
    pc->finishFlyOnSeconds = t.finishFlyOnSeconds;
    pc->automateJumpDistance = t.automateJumpDistance;
    pc->rayCastPoint = s.vehicle->transform().Find("RayCastPoint")->gameObject().ref();
    pc->obstacleLayerMask = 1 << t.obstacleLayer;
    return pc;
}

}  // namespace

GameSceneObjects BuildGameScene(Scene& scene) {
    Scene::BuildScope scope(scene);
    const Tuning& t = GameTuning();
    GameSceneObjects s;

    // The camera, with the two background pictures and the crash flash on it
    // so that they always fill the view.
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->tag = Camera::MainCameraTag;  // the main camera once the scene wakes
    cameraObject->transform().SetLocalPosition(t.cameraStart);
    s.camera = cameraObject->AddComponent<Camera>();
    s.camera->orthographicSize = t.cameraOrthographicSize;
    // The glow on the bright parts of what moves on the course (obstacles,
    // coins, the vehicle, effects); the background and the path never glow.
    s.bloom = cameraObject->AddComponent<FastMobileBloom>();
    s.bloom->fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
    s.cameraParticles = AddEffect(scene, "CameraParticles", &cameraObject->transform());
    effects::DesignSpeedLines(*s.cameraParticles);
    s.background = AddPicture(scene, "Background", &cameraObject->transform(), sprites::Background,
                              t.backgroundSortingOrder);
    s.background1 = AddPicture(scene, "Background1", &cameraObject->transform(),
                               sprites::Background, t.backgroundSortingOrder);
    // Stacked one above the other, so that scrolling them shows no seam.
    s.background->transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    s.background1->transform().SetLocalPosition({0.0f, t.backgroundSize.y, 10.0f});
    for (SpriteRenderer* bg : {s.background, s.background1}) {
        bg->transform().SetLocalScale({t.backgroundSize.x, t.backgroundSize.y, 1.0f});
        bg->glows = false;  // scenery: only what moves on the course glows
    }
    SpriteRenderer* flash =
        AddPicture(scene, "Flash", &cameraObject->transform(), sprites::Flash, t.flashSortingOrder);
    flash->transform().SetLocalPosition({0.0f, 0.0f, 9.0f});
    flash->transform().SetLocalScale({t.backgroundSize.x, t.backgroundSize.y, 1.0f});
    flash->color = effects::kFlashColor;
    s.flash = &flash->gameObject();
    s.flash->SetActive(false);

    // The lane's solid side edges: the vehicle slides along them and never
    // leaves the lane.
    GameObject* lane = scene.CreateObject("Lane");
    s.laneEdges[0] = AddLaneEdge(scene, "LaneEdgeLeft", &lane->transform(), -1.0f);
    s.laneEdges[1] = AddLaneEdge(scene, "LaneEdgeRight", &lane->transform(), 1.0f);

    // The fixed section the vehicle starts on; the pooled ones stack above
    // it. Its path-spawn zone is where the vehicle stands at the start, so
    // the first pooled section is placed as soon as the vehicle is there.
    s.startingPath = AddPicture(scene, "StartingPath", nullptr, sprites::Path, t.pathSortingOrder);
    s.startingPath->transform().SetLocalPosition(t.startingPathPosition);
    s.startingPath->transform().SetLocalScale({t.laneWidth, t.pathSectionHeight, 1.0f});
    s.startingPath->glows = false;
    AddPathSpawnZone(scene, &s.startingPath->gameObject(),
                     t.vehicleStart.y - t.startingPathPosition.y);

    s.obstacleSpawnStartPoint = scene.Instantiate(StartPointTemplate());
    s.levelEndTrigger = scene.Instantiate(FinishLineTemplate());

    AddVehicle(scene, s);
    // Thrown up from the finish line itself, where the vehicle crosses it.
    s.confetti =
        AddUnscaledChild(scene, "Confetti", s.levelEndTrigger)->AddComponent<ParticleSystem>();
    effects::DesignConfetti(scene, *s.confetti);
    AddCameraFollow(scene, s);
    AddCloseCallEffects(scene, s);
    s.playerController = AddPlayerController(s);
    AddGhost(scene, s);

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
    gm->playerController = RefOf(s.playerController);
    gm->ghost = RefOf(s.ghost);
    gm->cameraFollow = RefOf(s.cameraFollow);
    AddRunOverlay(scene, *gm, *cameraObject);
    s.gameManager = gm;
    return s;
}

}  // namespace bv
