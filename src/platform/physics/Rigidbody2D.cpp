/*
 * Couples a component to a Box2D body so that transform and body follow each other. The body is
 * made once, on Awake or the first OnEnable, then switched on and off rather than rebuilt, and
 * lives until the destructor. Setters store their value in a field and pass it on if a body
 * exists; EnsureBody applies the stored values when it creates one. The world calls
 * SyncFromTransform before a step and WriteToTransform after it, with _pose recording the
 * transform both last agreed on.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <numbers>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
constexpr float kMinMass = 1.0e-4f;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}
float Degrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}
b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}
}  // namespace

// Without a running engine the world is null, no body is ever made, and the settings live in the
// fields alone.
Rigidbody2D::Rigidbody2D() : _world(PhysicsWorld::Current()) {}

Rigidbody2D::~Rigidbody2D() {
    if (!_world || !_body) {
        return;
    }
    // DestroyBody frees the fixtures still on the body, so the colliders must detach first.
    _world->ReleaseColliders(*this);
    _world->RemoveBody(*this);
    _world->box2d().DestroyBody(_body);
    _body = nullptr;
}

void Rigidbody2D::Awake() {
    EnsureBody();
}

void Rigidbody2D::OnEnable() {
    EnsureBody();
    if (_body) {
        // A pooled object comes back wherever it was put while inactive.
        SyncFromTransform(true);
        // Enabled only after the move, because Box2D enters the fixtures into its collision tree
        // where the body stands at that moment.
        _body->SetEnabled(true);
    }
}

void Rigidbody2D::OnDisable() {
    if (_body) {
        _body->SetEnabled(false);  // ends its contacts at once
    }
}

void Rigidbody2D::EnsureBody() {
    if (_body || !_world) {
        return;
    }
    const Pose2D pose = Pose2D::Of(transform());
    b2BodyDef def;
    def.type = ToBox2D(_type);
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = Radians(pose.rotation);
    // velocity() reads the body once it exists, so a static one has to start at zero.
    if (_type != RigidbodyType2D::Static) {
        def.linearVelocity.Set(_velocity.x, _velocity.y);
    }
    def.linearDamping = _linearDamping;
    def.gravityScale = _gravityScale;
    def.bullet = _bullet;
    def.fixedRotation = _fixedRotation;
    def.allowSleep = false;
    // Awake runs before OnEnable (and for a disabled component without it).
    def.enabled = isActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    _body = _world->box2d().CreateBody(&def);
    _pose = pose;
    _world->AddBody(*this);
    ApplyMass();
    _world->AdoptColliders(*this);
}

// Shapes are measured at density 1, so their mass equals their area, and triggers count too. Areas
// 1 and 3 centred at x = 0 and x = 4 put the centre at 12 / 4 = 3. Inertia, taken about the body's
// origin as SetMassData expects, is scaled by mass over area.
void Rigidbody2D::ApplyMass() {
    if (!_body || _type != RigidbodyType2D::Dynamic) {
        return;
    }
    // The mass is set; its centre and inertia follow the colliders' boxes.
    float area = 0;
    b2Vec2 centre(0, 0);
    float inertia = 0;
    for (const b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData data;
    data.mass = _mass;
    if (area > 0) {
        data.center = (1.0f / area) * centre;
        data.I = inertia * (_mass / area);
    } else {
        data.center.SetZero();
        data.I = _mass / 6.0f;  // a unit square
    }
    _body->SetMassData(&data);
}

Vec2 Rigidbody2D::velocity() const {
    if (!_body) {
        return _type == RigidbodyType2D::Static ? Vec2{} : _velocity;
    }
    const b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    _velocity = velocity;
    if (_body && _type != RigidbodyType2D::Static) {
        _body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
}

void Rigidbody2D::AddForce(Vec2 force) {
    // A force that arrives without an active dynamic body is dropped, not kept for later.
    if (_body && _type == RigidbodyType2D::Dynamic && isActiveAndEnabled()) {
        _body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _type = type;
    if (_body) {
        _body->SetType(ToBox2D(type));
        // SetType makes Box2D recompute the mass from fixture densities, so the chosen mass is put
        // back.
        ApplyMass();
    }
}

void Rigidbody2D::SetMass(float mass) {
    // Box2D would turn a mass of zero or less into 1; the floor keeps a tiny mass tiny.
    _mass = std::max(mass, kMinMass);
    ApplyMass();
}

void Rigidbody2D::SetLinearDamping(float damping) {
    _linearDamping = std::max(damping, 0.0f);
    if (_body) {
        _body->SetLinearDamping(_linearDamping);
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (_body) {
        _body->SetGravityScale(scale);
    }
}

void Rigidbody2D::SetBullet(bool bullet) {
    _bullet = bullet;
    if (_body) {
        _body->SetBullet(bullet);
    }
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    _fixedRotation = fixed;
    if (_body) {
        _body->SetFixedRotation(fixed);  // resets Box2D's mass data
        ApplyMass();
    }
}

void Rigidbody2D::SyncFromTransform(bool force) {
    if (!_body) {
        return;
    }
    const Pose2D pose = Pose2D::Of(transform());
    // Compares with the recorded pose, not the body, so rounding between degrees and radians never
    // looks like a move. Scale is left out because a body has none.
    if (force || pose.position != _pose.position || pose.rotation != _pose.rotation) {
        _body->SetTransform(b2Vec2(pose.position.x, pose.position.y), Radians(pose.rotation));
    }
    _pose = pose;
}

void Rigidbody2D::WriteToTransform() {
    if (_type == RigidbodyType2D::Static || !_body->IsEnabled()) {
        return;
    }
    const b2Vec2 p = _body->GetPosition();
    const float angle = _body->GetAngle();
    // The world stored the sweep start just before stepping. A body that did not move leaves its
    // transform untouched, so no rounding creeps in while it rests.
    const bool moved = p.x != _sweepFrom.x || p.y != _sweepFrom.y;
    const bool turned = angle != _sweepFromAngle;
    if (!moved && !turned) {
        return;
    }
    Transform& t = transform();
    if (moved) {
        const Vec3 world = t.position();
        t.SetPosition({p.x, p.y, world.z});
    }
    if (turned) {
        // The body's angle is a world angle: at 90 degrees under a parent turned by 30, the local
        // angle becomes 60.
        const float parentRotation = t.parent() ? t.parent()->WorldRotationZ() : 0.0f;
        Vec3 euler = t.localEulerAngles();
        euler.z = Degrees(angle) - parentRotation;
        t.SetLocalEulerAngles(euler);
    }
    // What the next step compares against: the transform as now written.
    _pose = Pose2D::Of(t);
}

}  // namespace bv
