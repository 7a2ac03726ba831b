#pragma once
#include "platform/Math.h"
#include "platform/physics/Pose2D.h"
#include "platform/scene/Component.h"

class b2Body;
class b2Fixture;
class b2PolygonShape;

namespace bv {

class PhysicsWorld;
class Rigidbody2D;

// A box collider on its object. It is in the world while it is active and
// enabled (SetEnabled and object activation may change that at any moment,
// also inside a trigger callback: the change takes effect at once).
//
// It moves with the nearest Rigidbody2D on its object or a parent (chosen
// when it is enabled, and when such a body is added); without one it is
// static, and moving its transform (a pooled object put somewhere else)
// moves it before the next physics step.
//
// A trigger (sensor) collider reports overlaps instead of colliding: every
// component of both objects gets OnTriggerEnter2D(other) after the physics
// step in which the overlap began. Two triggers never pair, and one of the
// two objects must move on a dynamic body. Solid colliders collide (and
// slide: no friction, no bounce).
class Collider2D final : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    // Box size and centre in the object's local units (scaled with it).
    Vec2 size() const { return _size; }
    void SetSize(Vec2 size);
    Vec2 offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    // The object's layer, read when it is asked for (ray cast masks).
    int layer() const;

    // The body it moves with, or null when it is static on its own.
    Rigidbody2D* attachedRigidbody() const { return _rigidbody; }
    // Taking part in the simulation and in queries right now.
    bool IsSimulated() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void Attach();
    void Detach();
    b2PolygonShape MakeBox() const;
    void BuildFixture();
    // Changes the fixture's shape in place when nothing in the world refers
    // to it; false when it must be built again instead.
    bool ReshapeWhileDisabled();
    void DestroyFixture();
    void RebuildFixture();
    Rigidbody2D* FindRigidbody() const;
    // Called before each step while attached: follows its transform.
    void SyncFromTransform();

    PhysicsWorld* _world;
    Rigidbody2D* _rigidbody = nullptr;
    b2Body* _ownBody = nullptr;  // its own static body when no Rigidbody2D carries it
    b2Fixture* _fixture = nullptr;
    // The collider's frame in its body's frame when the fixture was built
    // (for its own body: its world scale only), and its own body's pose.
    Pose2D _shapePose{};
    Pose2D _bodyPose{};
    int _liveIndex = -1;  // slot in the world's list of attached colliders
    Vec2 _size{1, 1};
    Vec2 _offset{};
    bool _isTrigger = false;
    bool _shapeDirty = false;  // size, offset or kind changed while its own body was disabled
};

}  // namespace bv
