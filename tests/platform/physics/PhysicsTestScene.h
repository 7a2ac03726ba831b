#pragma once
// Small scenes for the physics tests: boxes, a moving body, and a component
// that records the trigger enters its object hears.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"

namespace bv::test {

// Every enter heard, in order, as "receiver<-other", shared by all recorders
// of a test.
using EnterLog = std::vector<std::string>;

class TriggerRecorder : public Component {
  public:
    explicit TriggerRecorder(EnterLog* log = nullptr) : _log(log) {}

    std::vector<std::string> others;  // names of the other objects
    std::vector<std::int64_t> steps;  // physics step of each enter
    std::function<void(Collider2D&)> onEnter;

    int count() const { return static_cast<int>(others.size()); }

    void OnTriggerEnter2D(Collider2D& other) override {
        others.push_back(other.gameObject().name);
        steps.push_back(Engine::Current().physics().stepCount());
        if (_log) {
            _log->push_back(gameObject().name + "<-" + other.gameObject().name);
        }
        if (onEnter) {
            onEnter(other);
        }
    }

  private:
    EnterLog* _log;
};

struct PhysicsScene {
    Engine engine;

    Scene& scene() { return engine.scene(); }
    PhysicsWorld& world() { return engine.physics(); }

    // A box collider on its own object (static unless a body is added).
    Collider2D* Box(const std::string& name, Vec2 position, Vec2 size, bool trigger,
                    Transform* parent = nullptr) {
        GameObject* o = scene().CreateObject(name, parent);
        o->transform().SetPosition({position.x, position.y, 0});
        Collider2D* c = o->AddComponent<Collider2D>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }

    // A dynamic body with a solid box, as the vehicle is set up: bullet,
    // fixed rotation.
    Rigidbody2D* Mover(const std::string& name, Vec2 position, Vec2 size, bool trigger = false) {
        Collider2D* c = Box(name, position, size, trigger);
        Rigidbody2D* rb = c->gameObject().AddComponent<Rigidbody2D>();
        rb->SetBullet(true);
        rb->SetFixedRotation(true);
        return rb;
    }

    TriggerRecorder* Recorder(Component* on, EnterLog* log = nullptr) {
        return on->gameObject().AddComponent<TriggerRecorder>(log);
    }

    // One frame of exactly one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            engine.Frame(kStepNanos);
        }
    }

    static constexpr std::int64_t kStepNanos = 20'000'000;
    static constexpr float kStep = 0.02f;
};

}  // namespace bv::test
