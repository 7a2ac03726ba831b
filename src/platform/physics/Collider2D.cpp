#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
// Box2D welds polygon corners closer than half its linear slop (0.0025):
// a smaller box would collapse, so boxes are at least 0.01 across.
constexpr float kMinHalfExtent = 0.005f;

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}
}  // namespace

Collider2D::Collider2D() : _world(PhysicsWorld::Current()) {}

Collider2D::~Collider2D() {
    if (!_world) {
        return;
    }
    Detach();
    if (_ownBody) {
        _world->box2d().DestroyBody(_ownBody);
        _ownBody = nullptr;
        _fixture = nullptr;
    }
    _world->ForgetCollider(*this);
}

void Collider2D::SetSize(Vec2 size) {
    _size = size;
    RebuildFixture();
}

void Collider2D::SetOffset(Vec2 offset) {
    _offset = offset;
    RebuildFixture();
}

void Collider2D::SetTrigger(bool trigger) {
    _isTrigger = trigger;
    RebuildFixture();
}

int Collider2D::layer() const {
    return gameObject().layer;
}

bool Collider2D::IsSimulated() const {
    return _liveIndex >= 0 && _fixture && _fixture->GetBody()->IsEnabled() &&
           isActiveAndEnabled() && !gameObject().IsDestroyPending();
}

void Collider2D::OnEnable() {
    Attach();
}

void Collider2D::OnDisable() {
    Detach();
}

Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>()) {
            return rb;
        }
    }
    return nullptr;
}

void Collider2D::Attach() {
    if (!_world || _liveIndex >= 0) {
        return;
    }
    if (Rigidbody2D* rb = FindRigidbody()) {
        rb->EnsureBody();
        if (_ownBody) {
            _world->box2d().DestroyBody(_ownBody);
            _ownBody = nullptr;
            _fixture = nullptr;
        }
        _rigidbody = rb;
        _shapePose = Pose2D::Of(transform(), &rb->transform());
        BuildFixture();
        rb->ApplyMass();
    } else {
        // Its own static body: moving it later is one SetTransform that keeps
        // the fixture and its contacts, where a shared static body would need
        // the fixture rebuilt (ending and restarting every overlap).
        _rigidbody = nullptr;
        const Pose2D pose = Pose2D::Of(transform());
        const b2Vec2 position(pose.position.x, pose.position.y);
        if (!_ownBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = position;
            def.angle = Radians(pose.rotation);
            def.enabled = false;
            _ownBody = _world->box2d().CreateBody(&def);
        } else if (pose.position != _bodyPose.position || pose.rotation != _bodyPose.rotation) {
            _ownBody->SetTransform(position, Radians(pose.rotation));
        }
        if (!_fixture || _shapeDirty || pose.scale != _shapePose.scale) {
            _shapePose = {Vec2{}, 0, pose.scale};
            if (!ReshapeWhileDisabled()) {
                DestroyFixture();
                BuildFixture();
            }
            _shapeDirty = false;
        }
        _bodyPose = pose;
        _ownBody->SetEnabled(true);
    }
    _world->AddCollider(*this);
}

void Collider2D::Detach() {
    if (!_world || _liveIndex < 0) {
        return;
    }
    _world->RemoveCollider(*this);
    if (Rigidbody2D* rb = _rigidbody) {
        DestroyFixture();
        _rigidbody = nullptr;
        rb->ApplyMass();
    } else if (_ownBody) {
        // Ends its contacts at once; the fixture stays for the next enable.
        _ownBody->SetEnabled(false);
    }
}

b2PolygonShape Collider2D::MakeBox() const {
    const Pose2D& frame = _shapePose;
    const float hx = std::max(std::abs(_size.x * frame.scale.x) * 0.5f, kMinHalfExtent);
    const float hy = std::max(std::abs(_size.y * frame.scale.y) * 0.5f, kMinHalfExtent);
    const Vec2 centre = frame.Apply({_offset.x * frame.scale.x, _offset.y * frame.scale.y});
    b2PolygonShape box;
    box.SetAsBox(hx, hy, b2Vec2(centre.x, centre.y), Radians(frame.rotation));
    return box;
}

void Collider2D::BuildFixture() {
    b2Body* body = _rigidbody ? _rigidbody->_body : _ownBody;
    const b2PolygonShape box = MakeBox();
    b2FixtureDef def;
    def.shape = &box;
    // Mass is the body's own setting (Rigidbody2D::SetMass), not the area's.
    def.density = 0.0f;
    // The vehicle slides along the lane's edges and settles against them.
    def.friction = 0.0f;
    def.restitution = 0.0f;
    def.isSensor = _isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    _fixture = body->CreateFixture(&def);
}

bool Collider2D::ReshapeWhileDisabled() {
    // A fixture of its own disabled static body has no broad-phase entry, no
    // contact and no part in any mass: its shape can change in place, and the
    // entry made when the body is enabled again takes the new shape. Pooled
    // course objects are reshaped this way each level, far cheaper than a
    // new fixture.
    if (!_fixture || _rigidbody || !_ownBody || _ownBody->IsEnabled() ||
        _fixture->GetShape()->GetType() != b2Shape::e_polygon) {
        return false;
    }
    *static_cast<b2PolygonShape*>(_fixture->GetShape()) = MakeBox();
    _fixture->SetSensor(_isTrigger);
    return true;
}

void Collider2D::DestroyFixture() {
    if (_fixture) {
        _fixture->GetBody()->DestroyFixture(_fixture);
        _fixture = nullptr;
    }
}

void Collider2D::RebuildFixture() {
    if (!_fixture) {
        return;
    }
    if (!_rigidbody && _ownBody && !_ownBody->IsEnabled()) {
        // Nothing can see the shape of a disabled body: it is made once, when
        // the body is enabled again (a pooled object is sized and scaled
        // before it is activated).
        _shapeDirty = true;
        return;
    }
    DestroyFixture();
    BuildFixture();
    if (_rigidbody) {
        _rigidbody->ApplyMass();
    }
}

void Collider2D::SyncFromTransform() {
    if (Rigidbody2D* rb = _rigidbody) {
        const Pose2D frame = Pose2D::Of(transform(), &rb->transform());
        if (frame != _shapePose) {
            _shapePose = frame;
            RebuildFixture();
        }
        return;
    }
    const Pose2D pose = Pose2D::Of(transform());
    if (pose.position != _bodyPose.position || pose.rotation != _bodyPose.rotation) {
        _ownBody->SetTransform(b2Vec2(pose.position.x, pose.position.y), Radians(pose.rotation));
    }
    if (pose.scale != _shapePose.scale) {
        _shapePose.scale = pose.scale;
        RebuildFixture();
    }
    _bodyPose = pose;
}

}  // namespace bv
