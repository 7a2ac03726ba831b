#pragma once
#include "platform/Math.h"
#include "platform/physics/Pose2D.h"
#include "platform/scene/Component.h"

class b2Body;

namespace bv {

class PhysicsWorld;

enum class RigidbodyType2D {
    Dynamic,    // moved by velocity, forces and collisions
    Kinematic,  // moved by its velocity only; pushes dynamic bodies
    Static,     // moved only by its transform
};

// A body that carries the colliders of its object and its children. Its
// position is its transform's: a transform moved by code (a reset, a pooled
// object placed) puts the body there before the next step, and after each
// step the body's position is written back to the transform.
//
// Settings may be changed at any time. Mass is set directly, not derived from
// the collider sizes. Bodies never sleep.
class Rigidbody2D final : public Component {
  public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    void SetBodyType(RigidbodyType2D type);

    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    // A force in world units applied over the whole of the next physics step
    // (it changes the velocity by force / mass * step). Forces of one step add
    // up and are cleared after it. Only dynamic bodies, only while active.
    void AddForce(Vec2 force);

    float mass() const { return _mass; }
    void SetMass(float mass);
    // Velocity lost per second, as a fraction: v *= 1 / (1 + damping * dt).
    float linearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping);
    // Multiplies the world's gravity (zero unless the world sets some).
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // Continuous collision also against other dynamic bodies; every dynamic
    // body is already kept from tunnelling through static ones.
    void SetBullet(bool bullet);
    bool fixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool fixed);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider2D;

    void EnsureBody();
    void ApplyMass();
    // Before a step: follows a transform moved by code. After a step: writes
    // the body's motion back.
    void SyncFromTransform(bool force);
    void WriteToTransform();

    PhysicsWorld* _world;
    b2Body* _body = nullptr;
    Pose2D _pose{};  // the transform's pose the body last agreed with
    Vec2 _sweepFrom{};
    float _sweepFromAngle = 0;
    int _bodyIndex = -1;  // slot in the world's list of bodies
    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    Vec2 _velocity{};  // kept until the body exists
    float _mass = 1;
    float _linearDamping = 0;
    float _gravityScale = 1;
    bool _bullet = false;
    bool _fixedRotation = false;
};

}  // namespace bv
