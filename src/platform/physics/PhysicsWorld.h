#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/loop/EngineSystem.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/TriggerPairs.h"

class b2World;

namespace bv {

class Collider2D;
class Rigidbody2D;

// The Box2D world of one engine (Engine::physics()), with zero gravity. Each
// fixed step, in this order:
//   1. bodies and static colliders follow transforms moved since the last step
//   2. the world steps (Box2D reports trigger contacts here, while it is
//      locked; they are only counted)
//   3. the swept test: each moving body's travel over the step is tested
//      against triggers (or, for its triggers, against solids), so a trigger
//      thinner than one step's travel is still entered (at 17 units/s a step
//      moves 0.34 units)
//   4. dynamic and kinematic bodies write their positions to their transforms
//   5. pairs that began overlapping get OnTriggerEnter2D on every active and
//      enabled component of both objects, ordered by the colliders' creation
//      ids (the first created collider's object hears it first). One enter
//      per collider pair and overlap: an object with two colliders in a
//      trigger hears two.
// Box2D alone sees a body that moves into a trigger one step late (it finds
// the touch in the next step's collision phase); the swept test of step 3
// reports it after the step that made the move. A collider put onto a
// resting body by its transform, or switched on over it, is found in the
// next step.
//
// Callbacks may enable, disable, activate, deactivate or destroy anything:
// an enter whose collider is no longer simulated when its turn comes is
// dropped (an object awaiting its end-of-frame destruction counts as gone),
// and a destroyed collider is removed from every pending list. Components
// and colliders belong to the engine that is current when they are made.
class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world, or null without an engine.
    static PhysicsWorld* Current();

    void OnFixedStep(float dt) override;
    // Step 1 alone: bodies and colliders follow their transforms now.
    void SyncTransforms();

    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                         QueryTriggers triggers) const;
    bool queriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);
    // The swept test of step 3 (on by default); off, triggers are found by
    // Box2D's overlap test at step ends alone.
    void SetSweptTriggers(bool on) { _sweptTriggers = on; }

    std::int64_t stepCount() const { return _step; }
    int bodyCount() const;  // Box2D bodies, static collider bodies included
    int simulatedColliderCount() const { return static_cast<int>(_colliders.size()); }
    std::size_t overlapCount() const { return _pairs.size(); }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;

    b2World& box2d();
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    // A collider is destroyed: no pair or pending enter may keep it.
    void ForgetCollider(Collider2D& c);
    // A body came into being: colliders below it that sat elsewhere move on.
    void AdoptColliders(Rigidbody2D& rb);
    // A body is going away: the colliders on it leave the world.
    void ReleaseColliders(Rigidbody2D& rb);

    void Sweep();
    void Dispatch();
    void Deliver(std::size_t index, bool toA);

    std::unique_ptr<Impl> _impl;
    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _colliders;  // attached (in the world), any body
    std::vector<Collider2D*> _scratch;
    TriggerPairs _pairs;
    std::vector<TriggerEnter> _enters;
    std::int64_t _step = 0;
    bool _sweptTriggers = true;
    bool _queriesHitTriggers = true;
    bool _dispatching = false;
};

}  // namespace bv
