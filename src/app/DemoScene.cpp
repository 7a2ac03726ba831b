/*
 * Registers a scene under the name "Demo" and loads it, with BuildScene as the function that fills
 * it. BuildScene makes the camera, the lane, the vehicle and the canvas from code, with Picture
 * and Label as helpers for sprites and texts. Two things move the vehicle: DemoVehicle's tween
 * swings x from side to side, and its Update raises y. Taps the UI leaves unhandled reach the same
 * Flip that the tween calls when it ends.
 */
#include "app/DemoScene.h"

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "app/WindowProgram.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "services/FastMobileBloom.h"

namespace bv {
namespace {

constexpr Color kBackground{0.07f, 0.08f, 0.16f, 1};
constexpr Color kObstacle{0.95f, 0.35f, 0.45f, 1};
constexpr Color kCoin{1.0f, 0.83f, 0.2f, 1};
constexpr Color kVehicle{0.35f, 0.95f, 1.0f, 1};

// Returns the renderer rather than the object, as callers go on from it through gameObject() to
// add a tween or more components.
SpriteRenderer* Picture(Scene& scene, const char* name, const char* sprite, Vec3 at, Vec2 scale,
                        Color color, int order) {
    GameObject* o = scene.CreateObject(name);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale({scale.x, scale.y, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite{sprite};
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// Passes the same point for both anchors, so the label is tied to one spot of its parent and its
// extent comes from sizeDelta.
Text* Label(Scene& scene, Transform* parent, const char* name, const std::string& text, Vec2 anchor,
            Vec2 size, float fontSize) {
    GameObject* o = scene.CreateObject(name, parent);
    RectTransform* r = RectTransform::Of(*o);
    r->SetAnchors(anchor, anchor);
    r->sizeDelta = size;
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    return t;
}

// Swings the vehicle across the lane; a tap reverses it at once.
class DemoVehicle final : public Component {
  public:
    // The first call, from Start, turns _right to true and heads for x = 0.75. The old tween is
    // cancelled before the new one starts, or both would pull on x after a tap. Each finished
    // tween calls Flip again, which keeps the swing going without a timer.
    void Flip() {
        _right = !_right;
        Tween::Cancel(_move);
        _move = Tween::MoveLocalX(&gameObject(), _right ? 0.75f : -0.75f, 0.45f)
                    .SetEase(Ease::OutQuad)
                    .SetOnComplete([this] { Flip(); });
    }

  protected:
    void Start() override { Flip(); }
    void Update() override {
        // Climb, wrapping round so the lane never ends.
        Vec3 p = transform().localPosition();
        // The delta is in nanoseconds, so this climbs 3 units a second: a step of 20000000 adds
        // 0.06. Writing back the position just read leaves the tween's x as it was.
        p.y += 3.0f * static_cast<float>(Engine::Current().clock().scaledDelta) / 1e9f;
        if (p.y > 5) {
            p.y = -5;
        }
        transform().SetLocalPosition(p);
    }

  private:
    bool _right = false;
    int _move = 0;
};

void BuildScene(Scene& scene) {
    Scene::BuildScope scope(scene);
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 8;
    camera->backgroundColor = kBackground;
    Camera::SetMain(camera);
    auto* bloom = cameraObject->AddComponent<FastMobileBloom>();
    bloom->fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));

    // Obstacles alternate sides and stand 3 units apart, from y = -7 on the left to y = 8 on the
    // right. Each coin sits 1.5 above its obstacle on the opposite side, at 0.6 of the distance: x
    // = 0.45 for an obstacle at -0.75.
    for (int i = 0; i < 6; ++i) {
        const float side = i % 2 ? 0.75f : -0.75f;
        const float y = -7.0f + 3.0f * static_cast<float>(i);
        Picture(scene, "Obstacle", "Obstacle", {side, y, 0}, {1.5f, 0.6f}, kObstacle, 1);
        auto* coin =
            Picture(scene, "Coin", "Coin", {-side * 0.6f, y + 1.5f, 0}, {0.5f, 0.5f}, kCoin, 2);
        // Narrows just the width, from 0.5 to 0.35 and back, while the height stays at 0.5.
        Tween::Scale(&coin->gameObject(), {0.35f, 0.5f, 1}, 0.6f).SetLoopPingPong();
    }

    auto* vehicle = Picture(scene, "Vehicle", "VehicleJet", {0, -4, 0}, {0.9f, 0.9f}, kVehicle, 5);
    auto* driver = vehicle->gameObject().AddComponent<DemoVehicle>();
    auto* trail = vehicle->gameObject().AddComponent<ParticleSystem>();
    // Particles in world space stay where they were released, so the swinging vehicle leaves a
    // trail instead of dragging it along.
    trail->simulationSpace = ParticleSystem::SimulationSpace::World;
    trail->startColor = {0.5f, 0.9f, 1.0f, 0.8f};
    trail->startSize = {0.15f, 0.3f};
    trail->startSpeed = {0.5f, 1.5f};
    trail->directionAngle = -90;
    trail->spreadAngle = 50;
    trail->rateOverTime = 60;
    trail->startLifetime = {0.4f, 0.8f};
    trail->endAlphaMultiplier = 0;
    // Between the coins at 2 and the vehicle at 5.
    trail->sortingOrder = 4;
    trail->playOnAwake = true;

    GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Transform* root = &canvasObject->transform();
    Label(scene, root, "Title", "Brevanto", {0.5f, 0.12f}, {900, 200}, 150);
    Text* counter = Label(scene, root, "Counter", "Taps: 0", {0.5f, 0.22f}, {900, 100}, 60);

    GameObject* play = scene.CreateObject("Play", root);
    RectTransform* r = RectTransform::Of(*play);
    r->SetAnchors({0.5f, 0.85f}, {0.5f, 0.85f});
    r->sizeDelta = {560, 180};
    auto* image = play->AddComponent<Image>();
    image->sprite = Sprite{"UIButton"};
    image->type = ImageType::Sliced;
    image->color = {0.3f, 0.85f, 0.5f, 1};
    auto* caption =
        Label(scene, &play->transform(), "Caption", "Play", {0.5f, 0.5f}, {560, 180}, 80);
    caption->color = {1, 1, 1, 1};
    auto* button = play->AddComponent<Button>();
    button->onClick.AddListener([] { Log::Info("Play pressed"); });

    // Without a UI system the scene is still built, and the vehicle swings on its own with no taps
    // to turn it.
    if (UISystem* ui = UISystem::Current()) {
        // The count lives inside the lambda, hence mutable. It is raised before it is shown, so
        // the first tap reads "Taps: 1".
        ui->onUnhandledTap = [driver, counter, taps = 0](Vec2) mutable {
            driver->Flip();
            counter->text = "Taps: " + std::to_string(++taps);
        };
    }
}

}  // namespace

void BuildDemoScene(WindowContext& context) {
    SceneManager& scenes = context.host.engine().scenes();
    scenes.Register("Demo", BuildScene);
    // Loads by index, not by name, so it relies on "Demo" being the scene registered at index 0.
    scenes.LoadScene(0);
}

}  // namespace bv
