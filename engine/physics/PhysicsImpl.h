#pragma once
// Internal to the physics module: the Bullet objects behind the components and the world.
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/Wheel.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vl {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

namespace detail {

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { BodyObject = 1, ColliderObject = 2 };

struct BodyState;

struct ColliderState {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    BodyState* body = nullptr; // attached body, or null for static scenery
    int childIndex = -1;       // in the body's compound (solid colliders of a body)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles; // kept alive for a triangle-mesh shape
    std::vector<float> heights;                // kept alive for a heightfield shape
    std::unique_ptr<btCollisionObject> object; // own object: static scenery or a trigger
    float volume = 0;                          // for the body's mass split
    Vec3 shapeOffset;                          // heightfield: object origin relative to the corner
    Vec3 relPos;                               // pose in the body entity's frame when the compound was built
    Quat relRot;
    bool dirty = true;
    unsigned poseVersion = ~0u;
    unsigned dataVersion = 0;
    int layer = 0;
    bool isTrigger() const { return collider->isTrigger(); }
    bool ownObject() const { return object != nullptr; }
};

struct WheelState {
    Wheel* wheel = nullptr;
    std::uint64_t serial = 0;
    BodyState* body = nullptr;
    bool dirty = true;
    float lastBrake = 0; // N·m at the last step: a released brake wakes the body
};

struct BodyState {
    RigidBody* body = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder; // a body without colliders
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderState*> children; // compound children in index order
    std::vector<ColliderState*> attachedTriggers;
    std::vector<WheelState*> wheels;
    bool dirty = true;
    bool inBullet = false;
    unsigned writtenVersion = ~0u; // entity transform version after our last write
    int layer = 0;
    LayerMask exclude = 0;
    Vec3 com; // centre of mass in the entity frame
    // Velocities going into the solver (contacts report the approach, not the rebound).
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};
};

struct JointState {
    SixAxisJoint* joint = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool dirty = true;
    bool haveFrame = false;
    btTransform frameB; // kept across rebuilds
};

// One side of a candidate pair, as the filter sees it.
struct FilterSide {
    BodyState* body = nullptr;
    bool dynamic = false, trigger = false, empty = false;
    int layer = 0;
    LayerMask exclude = 0;
};

// Contacts of one step for one pair of colliders, seen from `a` (a.serial < b.serial).
struct PairKey {
    std::uint64_t a, b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};
struct PairRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    std::vector<ContactPoint> points; // from a's side
    Vec3 impulseOnA;
    Vec3 relativeVelocity; // a relative to b
};

} // namespace detail

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    PhysicsSettings* settings = nullptr;
    PhysicsSettings ownSettings; // used when the world has none installed
    unsigned settingsVersion = ~0u;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::uint64_t nextSerial = 1;
    std::vector<std::unique_ptr<detail::BodyState>> bodies;
    std::vector<std::unique_ptr<detail::ColliderState>> colliders;
    std::vector<std::unique_ptr<detail::WheelState>> wheels;
    std::vector<std::unique_ptr<detail::JointState>> joints;
    bool structureDirty = true;
    std::map<detail::PairKey, detail::PairRecord> previousPairs;
    unsigned long long steps = 0;
    float lastDt = 0.02f;

    PhysicsSettings& cfg() { return settings ? *settings : ownSettings; }

    // Structure and pose: before every step and query.
    void sync(bool poses = true);
    void resolveAttachments();
    void buildColliderShape(detail::ColliderState& c);
    void rebuildBody(detail::BodyState& b);
    void rebuildStatic(detail::ColliderState& c);
    void rebuildJoint(detail::JointState& j);
    void removeJointConstraint(detail::JointState& j);
    void detachFromBody(detail::ColliderState& c);
    void removeOwnObject(detail::ColliderState& c);
    void addObject(btCollisionObject& o);
    void refreshAllProxies();
    void placeTriggers(detail::BodyState& b);
    void syncPoses();
    btTransform bodyTransform(const detail::BodyState& b) const;
    btTransform colliderTransform(const detail::ColliderState& c) const;

    // Step parts.
    void preStep(float dt);
    void applyBodyInputs(detail::BodyState& b, float dt);
    void simulateWheels(detail::BodyState& b, float dt);
    VehicleSubsteps castWheels(detail::BodyState& b); // one ray per wheel; the body's sub-steps
    void postStep();
    void collectContacts(std::map<detail::PairKey, detail::PairRecord>& out);
    void reportContacts(std::map<detail::PairKey, detail::PairRecord>& now);
    void checkJoints();

    // Ray queries shared by the public queries and the wheels.
    struct RaySpec {
        LayerMask layers = allLayers;
        bool hitTriggers = true;
        const Entity* excludeRoot = nullptr;
        const detail::BodyState* excludeBody = nullptr;
    };
    struct RawHit {
        detail::ColliderState* collider = nullptr;
        btVector3 point{0, 0, 0}, normal{0, 0, 0};
        float fraction = 1;
    };
    bool accepts(const detail::ColliderState& c, const RaySpec& spec) const;
    bool rayClosest(const btVector3& from, const btVector3& to, const RaySpec& spec, RawHit& out);
    void rayAll(const btVector3& from, const btVector3& to, const RaySpec& spec, std::vector<RawHit>& out);
    RayHit toHit(const RawHit& h, float length) const;

    // Bodies parents-first, so that a body below another is written after it.
    std::vector<detail::BodyState*> writeOrder;
    void orderBodies();

    // One wheel's work through one body's step (see WheelSim.cpp).
    struct WheelWork {
        Wheel* wheel = nullptr;
        bool active = false, grounded = false;
        Vec3 mount, up, forward;  // world mount point, wheel up axis, rolling axis (steered)
        float distance = 0;       // m from the mount to the ground along −up, advanced per sub-step
        float extension = 0;      // m, wheel centre below the mount, within the travel
        float spin = 0;           // rad/s
        float load = 0;           // N, this sub-step's suspension force (bump and end stop included)
        float distanceRate = 0;   // m/s, > 0 while the mount rises from the ground
        float penetration = 0;    // m the tyre reached into the ground past full compression
        float inertia = 0;        // kg·m², the wheel's spin inertia (fixed for the step)
        float radius = 0;         // m (fixed for the step)
        btVector3 point{0, 0, 0}; // ray hit
        btVector3 normal{0, 1, 0};
        btVector3 bottom{0, 0, 0};         // the tyre's lowest point at the current extension
        btVector3 app{0, 0, 0};            // where the wheel's forces act on the body
        btVector3 bottomVelocity{0, 0, 0}; // at `bottom` from the sub-step's snapshot, ground's removed
        detail::ColliderState* ground = nullptr;
        btRigidBody* groundBody = nullptr; // the ground's body, when it has one
        bool pushesGround = false;         // the ground's body is dynamic: it takes the wheel's reaction
        WheelHit hit;
        // The tyre's axes in the ground plane (fixed for the step: the ray's normal and the
        // steered forward axis do not change within it).
        btVector3 forwardDir{0, 0, 1}, sideDir{1, 0, 0};
        // This sub-step's tyre impulse, from the body's velocity at the sub-step's start.
        float jx = 0, jy = 0;                    // along forwardDir and sideDir, N·s
        float treadSlip = 0, sideSlip = 0;       // u − vf and vs, m/s
        float forwardSpeed = 0;                  // vf, m/s
        float forwardSlip = 0, sidewaysSlip = 0; // as WheelHit reports them (the last sub-step's)
        btVector3 groundImpulse{0, 0, 0};        // what the wheel pushes back on a dynamic ground body
    };
    std::vector<WheelWork> wheelScratch;

    // Mapping from Bullet back to colliders.
    detail::ColliderState* colliderOf(const btCollisionObject* o, int childIndex) const;
    detail::BodyState* bodyOf(const btCollisionObject* o) const;

    void forgetPairs(std::uint64_t serial);
    std::vector<std::uint64_t> removedSerials; // colliders that left during this step's reports

    detail::FilterSide sideOf(const btCollisionObject* o) const;
    bool canTouch(const detail::FilterSide& a, const detail::FilterSide& b) const;
};

} // namespace vl
