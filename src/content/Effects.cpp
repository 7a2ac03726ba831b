#include "content/Effects.h"

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace bv::effects {
namespace {

using Space = ParticleSystem::SimulationSpace;

// Drawing orders around the course's own (path -5, obstacles 0, coins 1,
// vehicle 5): wakes under the vehicle, the crash and the confetti over it.
constexpr int kSpeedLinesOrder = -4;
constexpr int kWakeOrder = 4;
constexpr int kSmokeOrder = 6;
constexpr int kDebrisOrder = 7;
constexpr int kSparkOrder = 8;

// The vehicle's tail, in the vehicle's own units (its picture spans -0.5..0.5).
constexpr Vec3 kTail{0.0f, -0.4f, 0.0f};

ParticleSystem& Child(Scene& scene, ParticleSystem& parent, const char* name) {
    return *scene.CreateObject(name, &parent.transform())->AddComponent<ParticleSystem>();
}

// A one-shot system: `count` particles the moment it is played.
void OneShot(ParticleSystem& ps, int count, float duration) {
    ps.loop = false;
    ps.duration = duration;
    ps.rateOverTime = 0;
    ps.bursts = {{0.0f, count}};
    ps.maxParticles = count;
    ps.simulationSpace = Space::World;
}

// A ring of sparks flying out from the vehicle and stopping: the moment a
// boost begins.
void RingBurst(ParticleSystem& ps, Color color, int count) {
    OneShot(ps, count, 0.5f);
    ps.startColor = color;
    ps.sprite = Sprite{"Spark"};
    ps.spreadAngle = 360;
    ps.startSpeed = {8.0f, 11.0f};
    ps.drag = 5;
    ps.startLifetime = {0.35f, 0.5f};
    ps.startSize = {0.35f, 0.5f};
    ps.endSizeMultiplier = 0.3f;
    ps.endAlphaMultiplier = 0;
    ps.sortingOrder = kSparkOrder;
}

// A wake laid along the way the vehicle goes.
void Wake(ParticleSystem& ps, Color color, float perUnit, FloatRange lifetime, FloatRange size,
          int maxParticles) {
    ps.simulationSpace = Space::World;
    ps.transform().SetLocalPosition(kTail);
    ps.startColor = color;
    ps.rateOverTime = 0;
    ps.rateOverDistance = perUnit;
    ps.startLifetime = lifetime;
    ps.startSize = size;
    ps.startSpeed = 0;
    ps.endSizeMultiplier = 0.2f;
    ps.endAlphaMultiplier = 0;
    ps.maxParticles = maxParticles;
    ps.sortingOrder = kWakeOrder;
}

}  // namespace

void DesignTrail(ParticleSystem& trail) {
    // 12 a unit keeps the dots overlapping into one ribbon; 0.4 s of it is
    // 2.4 units at the start speed and 7 at the top speed.
    Wake(trail, {1, 1, 1, 0.8f}, 12, {0.35f, 0.45f}, {0.42f, 0.48f}, 128);
    trail.sprite = Sprite{"Particle"};
}

void DesignExhaust(ParticleSystem& exhaust) {
    exhaust.simulationSpace = Space::World;
    exhaust.transform().SetLocalPosition(kTail);
    exhaust.sprite = Sprite{"Spark"};
    exhaust.rateOverTime = 36;
    exhaust.directionAngle = 270;
    exhaust.spreadAngle = 40;
    exhaust.startSpeed = {2.0f, 4.0f};
    exhaust.startLifetime = {0.15f, 0.3f};
    exhaust.startSize = {0.18f, 0.28f};
    exhaust.endSizeMultiplier = 0.3f;
    exhaust.endAlphaMultiplier = 0;
    exhaust.maxParticles = 16;
    exhaust.sortingOrder = kWakeOrder;
}

void DesignBlast(Scene& scene, ParticleSystem& blast) {
    // The pieces of the vehicle: thrown out in every direction, tumbling,
    // slowed by the air and pulled down.
    OneShot(blast, 18, 1.2f);
    blast.sprite = Sprite{"Shard"};
    blast.spreadAngle = 360;
    blast.startSpeed = {3.0f, 8.0f};
    blast.drag = 1.5f;
    blast.gravity = 6;
    blast.startLifetime = {0.7f, 1.1f};
    blast.startSize = {0.2f, 0.38f};
    blast.startRotation = {0.0f, 360.0f};
    blast.startAngularVelocity = {-540.0f, 540.0f};
    blast.endAlphaMultiplier = 0;
    blast.sortingOrder = kDebrisOrder;

    ParticleSystem& flare = Child(scene, blast, "Flare");
    OneShot(flare, 1, 0.3f);
    flare.sprite = Sprite{"Particle"};
    flare.startColor = {1.0f, 0.92f, 0.75f, 0.7f};
    flare.startSpeed = 0;
    flare.startLifetime = 0.28f;
    flare.startSize = 1.0f;
    flare.endSizeMultiplier = 5;
    flare.endAlphaMultiplier = 0;
    flare.sortingOrder = kSmokeOrder;

    ParticleSystem& sparks = Child(scene, blast, "Sparks");
    OneShot(sparks, 28, 0.6f);
    sparks.sprite = Sprite{"Spark"};
    sparks.startColor = {1.0f, 0.78f, 0.3f, 1};
    sparks.spreadAngle = 360;
    sparks.startSpeed = {6.0f, 13.0f};
    sparks.drag = 3.5f;
    sparks.startLifetime = {0.35f, 0.6f};
    sparks.startSize = {0.26f, 0.42f};
    sparks.endSizeMultiplier = 0.2f;
    sparks.endAlphaMultiplier = 0;
    sparks.sortingOrder = kSparkOrder;

    ParticleSystem& smoke = Child(scene, blast, "Smoke");
    OneShot(smoke, 8, 1.1f);
    smoke.sprite = Sprite{"Smoke"};
    smoke.startColor = {0.5f, 0.5f, 0.56f, 0.6f};
    smoke.spreadAngle = 360;
    smoke.startSpeed = {0.5f, 1.8f};
    smoke.startLifetime = {0.7f, 1.0f};
    smoke.startSize = {0.6f, 0.9f};
    smoke.endSizeMultiplier = 2.6f;
    smoke.endAlphaMultiplier = 0;
    smoke.sortingOrder = kSmokeOrder;
}

void DesignBoost(Scene& scene, ParticleSystem& boost, int index) {
    switch (index) {
        case 0: {
            // Gold sparkles shed behind the vehicle.
            const Color gold{1.0f, 0.84f, 0.3f, 1};
            Wake(boost, gold, 5, {0.5f, 0.8f}, {0.25f, 0.4f}, 64);
            boost.sprite = Sprite{"Spark"};
            boost.spreadAngle = 360;
            boost.startSpeed = {0.5f, 1.5f};
            boost.startRotation = {0.0f, 360.0f};
            boost.startAngularVelocity = {-360.0f, 360.0f};
            RingBurst(Child(scene, boost, "Burst"), gold, 20);
            break;
        }
        case 1: {
            // A flame: a wide orange wake round a hot yellow core.
            const Color orange{1.0f, 0.5f, 0.12f, 0.85f};
            Wake(boost, orange, 14, {0.28f, 0.36f}, {0.65f, 0.8f}, 96);
            boost.sprite = Sprite{"Particle"};
            ParticleSystem& core = Child(scene, boost, "Core");
            Wake(core, {1.0f, 0.95f, 0.6f, 1}, 14, {0.18f, 0.24f}, {0.3f, 0.36f}, 64);
            core.transform().SetLocalPosition({0, 0, 0});  // the parent is at the tail already
            core.sprite = Sprite{"Particle"};
            core.sortingOrder = kWakeOrder + 1;
            RingBurst(Child(scene, boost, "Burst"), orange.WithAlpha(1), 28);
            break;
        }
        default: {
            // A comet's tail: a long, broad, cold glow that spreads as it fades.
            const Color ice{0.35f, 0.9f, 1.0f, 0.75f};
            Wake(boost, ice, 10, {0.6f, 0.8f}, {0.9f, 1.1f}, 160);
            boost.sprite = Sprite{"Particle"};
            boost.spreadAngle = 360;
            boost.startSpeed = {0.3f, 1.0f};
            boost.endSizeMultiplier = 0.5f;
            RingBurst(Child(scene, boost, "Burst"), ice.WithAlpha(1), 36);
            break;
        }
    }
}

void DesignConfetti(Scene& scene, ParticleSystem& confetti) {
    const Color colors[] = {{1.0f, 0.82f, 0.25f, 1},
                            {0.96f, 0.36f, 0.6f, 1},
                            {0.3f, 0.85f, 1.0f, 1},
                            {0.55f, 0.95f, 0.45f, 1}};
    const auto design = [](ParticleSystem& ps, Color color) {
        OneShot(ps, 30, 0.4f);
        ps.bursts = {{0.0f, 18}, {0.2f, 12}};
        ps.sprite = Sprite{"Confetti"};
        ps.startColor = color;
        ps.shapeBox = {3.0f, 0.0f};  // across the lane
        ps.spreadAngle = 70;
        ps.startSpeed = {7.0f, 13.0f};
        ps.gravity = 9;
        ps.drag = 1.2f;
        ps.startLifetime = {2.0f, 2.8f};
        ps.startSize = {0.18f, 0.26f};
        ps.startRotation = {0.0f, 360.0f};
        ps.startAngularVelocity = {-720.0f, 720.0f};
        ps.endAlphaMultiplier = 0.2f;
        ps.sortingOrder = kSparkOrder;
    };
    design(confetti, colors[0]);
    const char* names[] = {"Pink", "Blue", "Green"};
    for (int i = 0; i < 3; ++i) {
        design(Child(scene, confetti, names[i]), colors[i + 1]);
    }
}

void DesignSpeedLines(ParticleSystem& lines) {
    lines.simulationSpace = Space::World;
    lines.transform().SetLocalPosition(kSpeedLinesOffset);
    lines.sprite = Sprite{"Streak"};
    lines.startColor = {1, 1, 1, 0.3f};
    lines.shapeBox = {9.0f, 0.0f};  // the view's width
    lines.rateOverTime = 14;
    lines.directionAngle = 270;
    lines.spreadAngle = 0;
    lines.startSpeed = {2.0f, 4.0f};
    // Long enough to cross the 16-unit view at the start speed.
    lines.startLifetime = {3.0f, 3.5f};
    lines.startSize = {0.7f, 1.3f};
    lines.endAlphaMultiplier = 0.3f;
    lines.maxParticles = 64;
    lines.sortingOrder = kSpeedLinesOrder;
}

}  // namespace bv::effects
