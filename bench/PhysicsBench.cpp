#include <benchmark/benchmark.h>

#include "platform/loop/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"
#include "support/AllocCounter.h"

namespace {

constexpr int kSensors = 400;
constexpr float kCourseLength = 200.0f;
constexpr float kStep = 0.02f;

// Reacts to the vehicle like a coin: a flag, nothing allocated.
class Pickup : public bv::Component {
  public:
    int hits = 0;

  protected:
    void OnTriggerEnter2D(bv::Collider2D&) override { ++hits; }
};

// 400 static trigger boxes up a 3-unit lane (coins, zones, obstacles) and
// the vehicle rising through them at 17 units/s; every 600 steps it is put
// back at the bottom, as a run reset does.
struct Course {
    bv::Engine engine;
    bv::Rigidbody2D* vehicle = nullptr;

    Course() {
        bv::Scene& scene = engine.scene();
        for (int i = 0; i < kSensors; ++i) {
            bv::GameObject* o = scene.CreateObject("Sensor");
            const float x = static_cast<float>(i % 5) * 0.6f - 1.2f;
            const float y = kCourseLength * static_cast<float>(i) / kSensors;
            o->transform().SetPosition({x, y, 0});
            auto* c = o->AddComponent<bv::Collider2D>();
            c->SetSize({0.5f, 0.5f});
            c->SetTrigger(true);
            o->AddComponent<Pickup>();
        }
        bv::GameObject* v = scene.CreateObject("Vehicle");
        v->tag = "Player";
        v->AddComponent<bv::Collider2D>()->SetSize({0.5f, 0.8f});
        vehicle = v->AddComponent<bv::Rigidbody2D>();
        vehicle->SetBullet(true);
        vehicle->SetFixedRotation(true);
        vehicle->SetVelocity({0.3f, 17});
    }

    void Step() {
        if (vehicle->transform().position().y > kCourseLength) {
            vehicle->transform().SetPosition({0, 0, 0});
        }
        engine.physics().OnFixedStep(kStep);
    }
};

void BM_PhysicsStep400Sensors(benchmark::State& state) {
    Course course;
    course.engine.physics().SetSweptTriggers(state.range(0) != 0);
    for (int i = 0; i < 50; ++i) {  // one second to settle buffers
        course.Step();
    }
    const bv::test::AllocationScope allocations;
    for (auto _ : state) {
        course.Step();
    }
    state.counters["allocs"] = static_cast<double>(allocations.count());
    state.counters["bodies"] = course.engine.physics().bodyCount();
}
BENCHMARK(BM_PhysicsStep400Sensors)
    ->ArgName("swept")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

// Step 1 alone: every static collider's transform compared with where its
// body stands (what finds pooled objects moved by code).
void BM_PhysicsFollowTransforms400(benchmark::State& state) {
    Course course;
    for (auto _ : state) {
        course.engine.physics().SyncTransforms();
    }
}
BENCHMARK(BM_PhysicsFollowTransforms400)->Unit(benchmark::kMicrosecond);

}  // namespace
