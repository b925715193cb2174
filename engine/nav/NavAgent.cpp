/*
 * Steers agents over a Detour navigation mesh. A step places the agent if needed, follows an
 * entity that was carried elsewhere, turns the velocity toward the steering one, slides the
 * corridor by it and writes the entity. The next desired velocity is then derived from the
 * corridor's first corner, and avoidance may replace it for the following step. The corridor holds
 * position and path as polygon references of one mesh, so a change of mesh drops both. The
 * destination is kept apart from them, which lets an agent that lost its place plan again.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/Navigation.h"

#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

namespace vl {

using navdetail::fromDt;
using navdetail::toDt;

namespace {

// Only the first corner steers; the extra ones are asked for because findCorners drops corners
// lying at the agent's own position.
constexpr int steeringCorners = 3;
// A path is planned again this often (seconds) while the agent follows it, so that an agent
// carried off its corridor by its entity keeps a short path.
constexpr float replanInterval = 1.0f;
// Look-ahead of the avoidance (seconds) and the most neighbours one agent considers.
constexpr float avoidanceHorizon = 2.5f;

// Drops the height, so that lengths and headings are measured on the ground plane even on slopes.
Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// The setters pass their current value as the fallback, so a NaN or an infinity leaves the setting
// as it was.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Weights of the sampled avoidance (bias to the desired velocity, to the current one, to one
// side, against early collisions), its horizon, and the adaptive sampling pattern.
constexpr dtObstacleAvoidanceParams avoidanceParams{0.4f, 2.0f, 0.75f, 0.75f, 2.5f, avoidanceHorizon,
                                                    33,   7,    2,     5};

} // namespace

// What the agent works out at run time, apart from the copied settings. Polygon references in the
// corridor mean something only together with `mesh`.
struct NavAgent::State {
    std::shared_ptr<NavMesh> mesh; // the mesh the agent stands on
    std::unique_ptr<dtPathCorridor> corridor;
    bool placed = false;
    bool pathValid = false; // the corridor leads to the destination
    NavPathStatus status = NavPathStatus::Invalid;
    // Holds the point that was asked for, not the one reached, so asking for the same unreachable
    // point again does not search again.
    Vec3 planned; // the destination the corridor was planned to
    // `desired` leads to the next corner, `steer` is the same or avoidance's replacement, and
    // `velocity` approaches `steer` within the acceleration limit.
    Vec3 velocity, desired, steer;
    Vec3 seen; // the entity position the agent last wrote or followed
    float sincePlan = 0;
    NavPath path;
    // Set whenever position or path changes; path() rebuilds the corners only when someone asks
    // for them.
    bool pathDirty = true;

    State() { resetCorridor(NavSettings{}.maxPathPolygons); }
    // A corridor keeps the path storage it was first given: a new size needs a new corridor.
    void resetCorridor(int maxPath) {
        corridor = std::make_unique<dtPathCorridor>();
        corridor->init(std::max(maxPath, 1));
        unplace();
    }
    Vec3 position() const { return fromDt(corridor->getPos()); }
    // Keeps the mesh and the corridor object; with `placed` false, the next move looks for a
    // polygon again.
    void unplace() {
        placed = pathValid = false;
        status = NavPathStatus::Invalid;
        velocity = desired = steer = Vec3::zero();
        pathDirty = true;
    }
};

NavAgent::NavAgent() : state_(std::make_unique<State>()) {}

// The new State is unplaced, so the copy finds its own polygon and plans to the copied destination
// in its first move.
NavAgent::NavAgent(const NavAgent& o)
    : Copyable(o), radius_(o.radius_), height_(o.height_), speed_(o.speed_), angularSpeed_(o.angularSpeed_),
      acceleration_(o.acceleration_), priority_(o.priority_), stoppingDistance_(o.stoppingDistance_),
      drivesPosition_(o.drivesPosition_), drivesRotation_(o.drivesRotation_), destination_(o.destination_),
      hasDestination_(o.hasDestination_), state_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it.
NavAgent::~NavAgent() = default;

void NavAgent::setRadius(float r) {
    // A negative radius becomes 0.01, while a NaN keeps the old one.
    radius_ = std::max(finiteOr(r, radius_), 0.01f);
}
void NavAgent::setHeight(float h) {
    height_ = std::max(finiteOr(h, height_), 0.01f);
}
void NavAgent::setSpeed(float s) {
    speed_ = std::max(finiteOr(s, speed_), 0.0f);
}
void NavAgent::setAngularSpeed(float d) {
    angularSpeed_ = std::max(finiteOr(d, angularSpeed_), 0.0f);
}
void NavAgent::setAcceleration(float a) {
    acceleration_ = std::max(finiteOr(a, acceleration_), 0.0f);
}
void NavAgent::setPriority(int p) {
    priority_ = std::clamp(p, 0, 99);
}
void NavAgent::setStoppingDistance(float d) {
    stoppingDistance_ = std::max(finiteOr(d, stoppingDistance_), 0.0f);
}

Vec3 NavAgent::desiredVelocity() const {
    return state_->desired;
}
Vec3 NavAgent::velocity() const {
    return state_->velocity;
}
Vec3 NavAgent::position() const {
    return state_->placed ? state_->position() : transform().position();
}
bool NavAgent::isOnMesh() const {
    return state_->placed;
}
NavPathStatus NavAgent::pathStatus() const {
    return state_->pathValid ? state_->status : NavPathStatus::Invalid;
}

const NavPath& NavAgent::path() const {
    State& s = *state_;
    if (!s.pathDirty) return s.path;
    // Cleared before the early returns, so an invalid result is cached as well.
    s.pathDirty = false;
    s.path.corners.clear();
    s.path.status = pathStatus();
    if (s.path.status == NavPathStatus::Invalid || !s.mesh) return s.path;
    s.mesh->impl().straighten(s.position(), fromDt(s.corridor->getTarget()), s.corridor->getPath(),
                              s.corridor->getPathCount(), s.path.corners);
    // With no corners the returned path is Invalid, even where pathStatus() still reports the
    // planned status.
    if (s.path.corners.empty()) s.path.status = NavPathStatus::Invalid;
    return s.path;
}

// An entity in the persistent scene walks on the active scene's mesh. When the mesh differs from
// the last one, the corridor is remade and the agent unplaced, so callers check `placed`
// afterwards.
NavMesh* NavAgent::currentMesh() {
    Scene* scene = entity().scene();
    if (!scene) return nullptr;
    if (scene == &world().persistentScene()) scene = &world().activeScene();
    auto mesh = nav::shareMesh(*scene);
    State& s = *state_;
    if (mesh != s.mesh) {
        s.mesh = std::move(mesh);
        s.resetCorridor(s.mesh->settings().maxPathPolygons);
    }
    return s.mesh.get();
}

// Needs s.mesh. Success drops the old path but keeps the velocity, so the caller has to plan
// again; failure unplaces the agent and stops it.
bool NavAgent::place(Vec3 point) {
    State& s = *state_;
    const auto p = s.mesh->impl().place(point);
    if (!p.polygon) {
        s.unplace();
        return false;
    }
    const auto at = toDt(p.point);
    s.corridor->reset(p.polygon, at.data());
    s.placed = true;
    s.pathValid = false;
    s.pathDirty = true;
    return true;
}

bool NavAgent::plan() {
    State& s = *state_;
    s.sincePlan = 0;
    NavMesh::Impl& m = s.mesh->impl();
    // Starts from the corridor's own polygon rather than a new lookup, so an agent below a bridge
    // is not put on top of it.
    const navdetail::Placement start{s.corridor->getFirstPoly(), s.position()};
    Vec3 end;
    int count = 0;
    s.status = m.searchPath(start, m.place(destination_), end, count);
    s.pathValid = s.status != NavPathStatus::Invalid;
    if (s.pathValid) {
        const auto e = toDt(end);
        // The polygons lie in a buffer of the mesh, which other agents' searches share, so they
        // are copied into the corridor at once.
        s.corridor->setCorridor(e.data(), m.polygons.data(), count);
        s.planned = destination_;
    }
    refreshSteering();
    return s.pathValid;
}

// Run after each change of position or path. Without a path the desired velocity stays zero, which
// makes the agent brake.
void NavAgent::refreshSteering() {
    State& s = *state_;
    s.pathDirty = true;
    s.desired = Vec3::zero();
    if (s.placed && s.pathValid) {
        NavMesh::Impl& m = s.mesh->impl();
        float verts[steeringCorners * 3];
        unsigned char flags[steeringCorners];
        dtPolyRef refs[steeringCorners];
        const int n = s.corridor->findCorners(verts, flags, refs, steeringCorners, m.query.get(), &m.filter);
        if (n > 0) {
            const Vec3 toNext = flat(fromDt(verts) - s.position());
            float speed = speed_;
            // The flag is set only when the next corner is the path's end, so agents do not brake
            // for corners on the way.
            if (flags[0] & DT_STRAIGHTPATH_END) {
                // Slow down to stop at the end: no faster than the braking distance allows.
                const float left = toNext.length() - stoppingDistance_;
                // From v² = 2·a·d: with acceleration 8 and 0.25 m left the limit is 2 m/s; with 1
                // m left it is 4, so a top speed of 3.5 applies.
                speed = left <= 0.01f ? 0 : std::min(speed, std::sqrt(2 * acceleration_ * left));
            }
            s.desired = toNext.normalized() * speed;
        }
    }
    // Discards avoidance's last choice, so avoidance has to run after this to have an effect.
    s.steer = s.desired;
}

void NavAgent::followEntity() {
    State& s = *state_;
    const Vec3 e = transform().position();
    // Ignores shifts under 0.1 mm. `seen` is not updated here, so a slow drift adds up until it
    // counts.
    if ((e - s.seen).lengthSquared() < 1e-8f) return;
    s.seen = e;
    if (!s.placed) {
        if (place(e) && hasDestination_) plan();
        return;
    }
    NavMesh::Impl& m = s.mesh->impl();
    const auto target = toDt(e);
    s.corridor->movePosition(target.data(), m.query.get(), &m.filter);
    // movePosition stops at the mesh's edges, so the gap left to the entity shows whether the
    // corridor could follow. Small agents get half a metre of tolerance.
    if (flat(s.position() - e).length() <= std::max(radius_, 0.5f)) return;
    // Carried where the corridor cannot follow (through a wall, or far): start again there.
    if (place(e) && hasDestination_) plan();
}

void NavAgent::writeEntity(float dt) {
    State& s = *state_;
    Transform& t = transform();
    if (drivesPosition_) t.setPosition(s.position());
    // Read back after the write, so that the next step does not take the agent's own move for an
    // outside one.
    s.seen = t.position();
    const Vec3 heading = flat(s.velocity);
    // Below 0.1 m/s the direction is too unsteady to face. At 120 degrees a second and a step of
    // 0.02 s the entity turns by at most 2.4 degrees.
    if (drivesRotation_ && heading.length() > 0.1f)
        t.setRotation(rotateTowards(t.rotation(), Quat::lookRotation(heading), angularSpeed_ * dt));
}

void NavAgent::move(float dt) {
    State& s = *state_;
    if (!currentMesh()) return;
    if (!s.placed) {
        s.seen = transform().position();
        if (!place(s.seen)) return;
        if (hasDestination_) plan();
    } else {
        followEntity();
        if (!s.placed) return;
    }
    // The time is added only while a path is followed, and plan() sets it back to zero.
    if (s.pathValid && hasDestination_ && (s.sincePlan += dt) >= replanInterval) plan();

    Vec3 change = s.steer - s.velocity;
    const float most = acceleration_ * dt;
    // Limits the length of the change, not each axis: with acceleration 8 and a step of 0.02 s it
    // is 0.16 m/s, so reaching 3.5 m/s from rest takes 22 steps.
    if (change.length() > most) change = change.normalized() * most;
    s.velocity = s.velocity + change;
    if (s.velocity.lengthSquared() > 1e-10f) {
        NavMesh::Impl& m = s.mesh->impl();
        const auto next = toDt(s.position() + s.velocity * dt);
        s.corridor->movePosition(next.data(), m.query.get(), &m.filter);
    }
    writeEntity(dt);
    refreshSteering();
}

void NavAgent::avoidAll(const std::vector<NavAgent*>& agents, std::vector<std::pair<float, NavAgent*>>& byX,
                        dtObstacleAvoidanceQuery& query) {
    byX.clear();
    float farthest = 0; // the largest reach any agent adds to a pair
    for (auto* a : agents) {
        if (!a->state_->placed) continue;
        byX.emplace_back(a->state_->position().x, a);
        farthest = std::max(farthest, a->radius_ + a->state_->velocity.length() * avoidanceHorizon);
    }
    std::sort(byX.begin(), byX.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (auto& [x, a] : byX) {
        // Never smaller than the reach avoid() computes for a pair, so the x range misses no
        // neighbour. With radius 0.5 and speed 3.5 the agent's own part is 9.25 m.
        const float half = a->radius_ + a->speed_ * avoidanceHorizon + farthest;
        const auto from = std::lower_bound(byX.begin(), byX.end(), x - half,
                                           [](const auto& e, float v) { return e.first < v; });
        const auto to =
            std::upper_bound(from, byX.end(), x + half, [](float v, const auto& e) { return v < e.first; });
        // avoid() writes only `steer` and reads the others' `velocity` and `desired`, so the order
        // of the agents does not change the result.
        a->avoid({from, to}, query);
    }
}

void NavAgent::avoid(std::span<const std::pair<float, NavAgent*>> near, dtObstacleAvoidanceQuery& query) {
    State& s = *state_;
    // An agent that wants to stand still does not step aside; `steer` stays equal to `desired`.
    if (!s.placed || !s.pathValid || s.desired.lengthSquared() == 0) return;
    query.reset();
    const Vec3 at = s.position();
    for (const auto& [x, other] : near) {
        // With priority 50, an agent dodges those numbered 0 to 50 and ignores 51 and up. Equal
        // ones dodge each other.
        if (other == this || other->priority_ > priority_) continue;
        const State& o = *other->state_;
        const Vec3 there = o.position();
        const float reach = radius_ + other->radius_ + (speed_ + o.velocity.length()) * avoidanceHorizon;
        // A height difference above the agent's own height means another floor.
        if (flat(there - at).lengthSquared() > reach * reach || std::fabs(there.y - at.y) > height_) continue;
        const auto p = toDt(there), v = toDt(o.velocity), d = toDt(o.desired);
        query.addCircle(p.data(), other->radius_, v.data(), d.data());
    }
    if (query.getObstacleCircleCount() == 0) return;
    const auto p = toDt(at), v = toDt(s.velocity), d = toDt(s.desired);
    float chosen[3];
    query.sampleVelocityAdaptive(p.data(), radius_, speed_, v.data(), d.data(), chosen, &avoidanceParams,
                                 nullptr);
    s.steer = flat(fromDt(chosen));
}

bool NavAgent::setDestination(Vec3 point) {
    State& s = *state_;
    destination_ = point;
    // Stored before the checks that can fail, so that move() can plan to it once the agent is on a
    // mesh.
    hasDestination_ = true;
    if (!currentMesh()) return false;
    if (!s.placed) {
        s.seen = transform().position();
        if (!place(s.seen)) return false;
    }
    if (s.pathValid && (point - s.planned).lengthSquared() < 1e-6f) return true;
    // A destination that moved a little: slide the corridor's end after it.
    if (s.pathValid && s.status == NavPathStatus::Complete &&
        flat(point - s.planned).length() < 2 * radius_ + 1) {
        NavMesh::Impl& m = s.mesh->impl();
        const auto target = toDt(point);
        // Adjusts the end locally without a search, which suits a target that moves every frame.
        // With radius 0.5 this serves shifts under 2 m.
        s.corridor->moveTargetPosition(target.data(), m.query.get(), &m.filter);
        const Vec3 reached = fromDt(s.corridor->getTarget());
        // The slide stops at walls, so its end is accepted only when it arrived at the point;
        // otherwise the full search below decides.
        if (flat(reached - point).length() < 0.01f &&
            std::fabs(reached.y - point.y) <= m.settings.searchExtents.y) {
            s.planned = point;
            refreshSteering();
            return true;
        }
    }
    return plan();
}

void NavAgent::clearDestination() {
    State& s = *state_;
    hasDestination_ = false;
    s.pathValid = false;
    s.status = NavPathStatus::Invalid;
    refreshSteering();
}

bool NavAgent::warp(Vec3 point) {
    State& s = *state_;
    if (!currentMesh()) return false;
    // Tested first because place() unplaces the agent on failure, while a refused warp must change
    // nothing.
    if (!s.mesh->impl().place(point).polygon) return false;
    place(point);
    s.velocity = s.steer = Vec3::zero();
    Transform& t = transform();
    if (drivesPosition_) t.setPosition(s.position());
    s.seen = t.position();
    if (hasDestination_)
        plan();
    else
        refreshSteering();
    return true;
}

void NavAgent::onEnabled() {
    NavSystem::of(world()).add(*this);
}

void NavAgent::onDisabled() {
    // Looked up with a null check, since the system may be absent when the agent is disabled.
    if (auto* sys = world().system<NavSystem>()) sys->remove(*this);
    state_->unplace();
}

} // namespace vl
