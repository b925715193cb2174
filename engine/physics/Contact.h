#pragma once
// What a contact hook receives. Contacts are reported per pair of colliders, after the step,
// to the components of each collider's entity and of its body's entity (once per entity):
// begin on the first step the pair touches, stay on every later step it still touches, end on
// the first step it no longer does. A pair whose collider leaves the world (disabled or
// destroyed) ends silently, without an end report. Trigger pairs (either side a trigger)
// report enter/stay/exit instead, with the other collider.
//
// Seen from "this" side: `collider`/`entity`/`body` are the OTHER side. Normals point from
// the other collider toward this one (the direction this side is pushed). The pointers stay
// valid for the rest of the frame (destruction is deferred to the frame's end).
#include "engine/math/Vec3.h"

#include <vector>

namespace vl {

class Collider;
class Entity;
class RigidBody;

struct ContactPoint {
    Vec3 point;           // world, midway between the two surfaces
    Vec3 normal;          // unit, from the other collider toward this one
    float separation = 0; // negative when penetrating (metres)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Contact {
    Collider* collider = nullptr; // the other collider
    Entity* entity = nullptr;     // its entity
    RigidBody* body = nullptr;    // its body (null for static scenery)
    Collider* thisCollider = nullptr;
    std::vector<ContactPoint> points; // empty on end
    // Total impulse the solver applied this step on this side (N·s), along the normals:
    // |impulse| is the size of the hit. Zero on end.
    Vec3 impulse;
    // Velocity of this side relative to the other at the first contact point (m/s);
    // on end, at the centres.
    Vec3 relativeVelocity;

    std::size_t contactCount() const { return points.size(); }
};

} // namespace vl
