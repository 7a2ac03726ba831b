/*
 * Forwards each static query or setting to the world of the running engine, looked up anew on
 * every call; without an engine a ray hits nothing, the trigger setting reads as true, and setting
 * it or syncing transforms does nothing.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/PhysicsWorld.h"

namespace bv {

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                QueryTriggers triggers) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Raycast(origin, direction, distance, layerMask, triggers)
                 : RaycastHit2D{};
}

bool Physics2D::queriesHitTriggers() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->queriesHitTriggers() : true;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SetQueriesHitTriggers(hit);
    }
}

void Physics2D::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SyncTransforms();
    }
}

}  // namespace bv
