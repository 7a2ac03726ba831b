#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/loop/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {
// Box2D's recommended iteration counts for a 60 Hz-like step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Rays longer than this are cut: a whole level is a few hundred units, and
// Box2D's tree walk wants finite end points.
constexpr float kMaxRayLength = 1.0e5f;
constexpr std::size_t kReservedColliders = 512;
constexpr std::size_t kReservedBodies = 16;
constexpr std::size_t kReservedEnters = 64;

Collider2D* ColliderOf(b2Fixture* f) {
    // Box2D keeps user data as an integer.
    return reinterpret_cast<Collider2D*>(
        f->GetUserData().pointer);  // NOLINT(performance-no-int-to-ptr)
}

// Counts Box2D's trigger contacts into the pair table. Called inside Step
// while the world is locked (begin and end) and outside it when a fixture or
// body is removed or disabled (end only): it must never reach game code.
class ContactRecorder final : public b2ContactListener, public b2ContactFilter {
  public:
    explicit ContactRecorder(TriggerPairs& pairs) : _pairs(pairs) {}

    // Two triggers never pair: a close-call zone inside an obstacle is not a
    // contact of either.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() && b->IsSensor()) {
            return false;
        }
        return b2ContactFilter::ShouldCollide(a, b);
    }
    void BeginContact(b2Contact* contact) override { Record(contact, +1); }
    void EndContact(b2Contact* contact) override { Record(contact, -1); }

  private:
    void Record(b2Contact* contact, int delta) {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->IsSensor() == b->IsSensor()) {
            return;  // solid against solid: a collision, not a trigger
        }
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        if (ca && cb) {
            _pairs.Touch(*ca, *cb, delta);
        }
    }

    TriggerPairs& _pairs;
};

// Finds the fixtures that a moving fixture's swept hull overlaps.
class SweepQuery final : public b2QueryCallback {
  public:
    SweepQuery(b2ContactFilter& filter, TriggerPairs& pairs, std::int64_t step)
        : _filter(filter), _pairs(pairs), _step(step) {
        _identity.SetIdentity();
    }
    void Set(b2Fixture* moving, const b2PolygonShape* hull) {
        _moving = moving;
        _hull = hull;
    }
    bool ReportFixture(b2Fixture* other) override {
        const b2Body* body = _moving->GetBody();
        const b2Body* otherBody = other->GetBody();
        if (otherBody == body || other->IsSensor() == _moving->IsSensor() ||
            (body->GetType() != b2_dynamicBody && otherBody->GetType() != b2_dynamicBody) ||
            !_filter.ShouldCollide(_moving, other)) {
            return true;  // pairs Box2D would never make, or not a trigger pair
        }
        if (b2TestOverlap(_hull, 0, other->GetShape(), 0, _identity,
                          other->GetBody()->GetTransform())) {
            Collider2D* a = ColliderOf(_moving);
            Collider2D* b = ColliderOf(other);
            if (a && b) {
                _pairs.Swept(*a, *b, _step);
            }
        }
        return true;
    }

  private:
    b2ContactFilter& _filter;
    TriggerPairs& _pairs;
    std::int64_t _step;
    b2Transform _identity;
    b2Fixture* _moving = nullptr;
    const b2PolygonShape* _hull = nullptr;
};

class RayQuery final : public b2RayCastCallback {
  public:
    RayQuery(int layerMask, bool hitTriggers)
        : _mask(static_cast<std::uint32_t>(layerMask)), _hitTriggers(hitTriggers) {}

    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* c = ColliderOf(f);
        if (!c || (f->IsSensor() && !_hitTriggers) || !InMask(c->layer()) ||
            c->gameObject().IsDestroyPending()) {
            return -1.0f;  // ignore it and go on
        }
        // Box2D reports in tree order; keep the nearest, and of equally near
        // ones the oldest, so the answer does not depend on insertion history.
        if (!best || fraction < _fraction ||
            (fraction == _fraction && c->instanceId() < best->instanceId())) {
            best = c;
            _fraction = fraction;
            this->point = point;
            this->normal = normal;
        }
        return fraction;
    }
    float fraction() const { return _fraction; }

    Collider2D* best = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};

  private:
    bool InMask(int layer) const { return layer >= 0 && layer < 32 && ((_mask >> layer) & 1u); }

    std::uint32_t _mask;
    bool _hitTriggers;
    float _fraction = 1.0f;
};

template <typename T>
void AddIndexed(std::vector<T*>& list, T& item, int& index) {
    index = static_cast<int>(list.size());
    list.push_back(&item);
}

template <typename T>
void RemoveIndexed(std::vector<T*>& list, int& index, int T::*indexField) {
    if (index < 0) {
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    T* last = list.back();
    list[i] = last;
    last->*indexField = index;
    list.pop_back();
    index = -1;
}
}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(TriggerPairs& pairs) : recorder(pairs) {
        world.SetContactListener(&recorder);
        world.SetContactFilter(&recorder);
        // A resting body that a trigger is moved onto must still see it; with
        // the game's one moving body, sleeping would save nothing anyway.
        world.SetAllowSleeping(false);
    }
    b2World world{b2Vec2(0.0f, 0.0f)};
    ContactRecorder recorder;
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>(_pairs)) {
    _bodies.reserve(kReservedBodies);
    _colliders.reserve(kReservedColliders);
    _enters.reserve(kReservedEnters);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &engine->physics() : nullptr;
}

b2World& PhysicsWorld::box2d() {
    return _impl->world;
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = _impl->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    _impl->world.SetGravity(b2Vec2(gravity.x, gravity.y));
}

int PhysicsWorld::bodyCount() const {
    return _impl->world.GetBodyCount();
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    AddIndexed(_bodies, rb, rb._bodyIndex);
}
void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    RemoveIndexed(_bodies, rb._bodyIndex, &Rigidbody2D::_bodyIndex);
}
void PhysicsWorld::AddCollider(Collider2D& c) {
    AddIndexed(_colliders, c, c._liveIndex);
}
void PhysicsWorld::RemoveCollider(Collider2D& c) {
    RemoveIndexed(_colliders, c._liveIndex, &Collider2D::_liveIndex);
}

void PhysicsWorld::ForgetCollider(Collider2D& c) {
    _pairs.Forget(c);
    for (TriggerEnter& e : _enters) {
        if (e.a == &c) {
            e.a = nullptr;
        }
        if (e.b == &c) {
            e.b = nullptr;
        }
    }
}

void PhysicsWorld::AdoptColliders(Rigidbody2D& rb) {
    // Attach and Detach change the list, so walk a copy (only when a body is
    // created). The re-attached colliders find `rb`, whose body exists, so
    // this never runs inside itself.
    _scratch.assign(_colliders.begin(), _colliders.end());
    for (Collider2D* c : _scratch) {
        if (c->_rigidbody != &rb && c->FindRigidbody() == &rb) {
            c->Detach();
            c->Attach();
        }
    }
    _scratch.clear();
}

void PhysicsWorld::ReleaseColliders(Rigidbody2D& rb) {
    _scratch.assign(_colliders.begin(), _colliders.end());
    for (Collider2D* c : _scratch) {
        if (c->_rigidbody == &rb) {
            c->Detach();
        }
    }
    _scratch.clear();
}

void PhysicsWorld::SyncTransforms() {
    for (Rigidbody2D* rb : _bodies) {
        rb->SyncFromTransform(false);
    }
    for (Collider2D* c : _colliders) {
        c->SyncFromTransform();
    }
}

void PhysicsWorld::OnFixedStep(float dt) {
    if (_dispatching || _impl->world.IsLocked()) {
        return;  // a trigger callback cannot step the world it is called from
    }
    SyncTransforms();
    for (Rigidbody2D* rb : _bodies) {
        const b2Vec2 p = rb->_body->GetPosition();
        rb->_sweepFrom = {p.x, p.y};
        rb->_sweepFromAngle = rb->_body->GetAngle();
    }
    ++_step;
    _impl->world.Step(dt, kVelocityIterations, kPositionIterations);
    if (_sweptTriggers) {
        Sweep();
    }
    for (Rigidbody2D* rb : _bodies) {
        rb->WriteToTransform();
    }
    _pairs.Evaluate(_step, _enters);
    Dispatch();
}

void PhysicsWorld::Sweep() {
    SweepQuery query(_impl->recorder, _pairs, _step);
    for (Rigidbody2D* rb : _bodies) {
        b2Body* body = rb->_body;
        if (body->GetType() == b2_staticBody || !body->IsEnabled()) {
            continue;
        }
        const b2Transform from(b2Vec2(rb->_sweepFrom.x, rb->_sweepFrom.y),
                               b2Rot(rb->_sweepFromAngle));
        const b2Transform& to = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // Every collider is a box: its corners at the start and at the
            // end of the step span the swept hull (at most 8 points, Box2D's
            // polygon limit). Exact for the pure translation of a body with
            // fixed rotation; a turning body's hull is a close approximation.
            const auto* box = static_cast<const b2PolygonShape*>(f->GetShape());
            b2Vec2 points[b2_maxPolygonVertices];
            int count = 0;
            for (int i = 0; i < box->m_count && count + 2 <= b2_maxPolygonVertices; ++i) {
                points[count++] = b2Mul(from, box->m_vertices[i]);
                points[count++] = b2Mul(to, box->m_vertices[i]);
            }
            b2PolygonShape hull;
            hull.Set(points, count);
            b2Transform identity;
            identity.SetIdentity();
            b2AABB bounds;
            hull.ComputeAABB(&bounds, identity, 0);
            query.Set(f, &hull);
            _impl->world.QueryAABB(&query, bounds);
        }
    }
}

void PhysicsWorld::Dispatch() {
    if (_enters.empty()) {
        return;
    }
    std::sort(_enters.begin(), _enters.end(), [](const TriggerEnter& x, const TriggerEnter& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    });
    _dispatching = true;
    // Index loop: a callback may destroy colliders, which nulls their entries.
    for (std::size_t i = 0; i < _enters.size(); ++i) {
        const TriggerEnter& e = _enters[i];
        if (!e.a || !e.b || !e.a->IsSimulated() || !e.b->IsSimulated()) {
            continue;  // switched off, deactivated or destroyed by an earlier callback
        }
        Deliver(i, true);
        Deliver(i, false);
    }
    _enters.clear();
    _dispatching = false;
}

void PhysicsWorld::Deliver(std::size_t index, bool toA) {
    // Once an enter is under way both objects hear it, even if the first
    // one's callbacks switch a collider off; only destruction stops it.
    Collider2D* self = toA ? _enters[index].a : _enters[index].b;
    if (!self || !(toA ? _enters[index].b : _enters[index].a)) {
        return;
    }
    GameObject& object = self->gameObject();
    const std::size_t count = object.components().size();
    for (std::size_t k = 0; k < count; ++k) {
        const TriggerEnter& e = _enters[index];
        if (!e.a || !e.b) {
            return;
        }
        Component& c = *object.components()[k];
        if (c.isActiveAndEnabled()) {
            c.OnTriggerEnter2D(toA ? *e.b : *e.a);
        }
    }
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                   QueryTriggers triggers) const {
    RaycastHit2D hit;
    const float length = direction.Length();
    if (!(length > 1e-6f) || !(distance > 0) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y)) {
        return hit;
    }
    distance = std::min(distance, kMaxRayLength);
    const bool hitTriggers = triggers == QueryTriggers::UseGlobal
                                 ? _queriesHitTriggers
                                 : triggers == QueryTriggers::Collide;
    RayQuery query(layerMask, hitTriggers);
    const b2Vec2 from(origin.x, origin.y);
    const b2Vec2 to = from + (distance / length) * b2Vec2(direction.x, direction.y);
    _impl->world.RayCast(&query, from, to);
    if (query.best) {
        hit.collider = query.best;
        hit.point = {query.point.x, query.point.y};
        hit.normal = {query.normal.x, query.normal.y};
        hit.distance = query.fraction() * distance;
    }
    return hit;
}

}  // namespace bv
