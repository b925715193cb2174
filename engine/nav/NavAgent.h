#pragma once
// A navigation agent: plans a path over its scene's navigation mesh to a destination, and
// gives the velocity that follows it (toward the next corner, at the agent's speed).
//
// Each fixed step (after the physics world) the world moves every active agent: its velocity
// turns toward the desired velocity by at most `acceleration`·dt, avoiding the agents of equal
// or higher priority near it, and the agent slides over the mesh by it. When the agent drives
// its entity (the default), the entity's position follows (and its heading, at most
// `angularSpeed` degrees a second); an entity moved by anything else (a parent, a script,
// physics) carries the agent with it, so an agent on a car's child follows the car and only
// plans. The desired velocity and the first corners are brought up to date after the move.
//
// An agent stands on the mesh when a polygon lies within the mesh's search box around its
// entity; off the mesh it has no path and no desired velocity until it is back.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavPath.h"

#include <memory>
#include <span>
#include <utility>
#include <vector>

class dtObstacleAvoidanceQuery;

namespace vl {

class NavMesh;
class NavSystem;

class NavAgent : public Copyable<NavAgent> {
public:
    NavAgent();
    // Copies the settings; the copy plans afresh.
    NavAgent(const NavAgent& other);
    ~NavAgent() override;

    // Size (metres) for avoidance between agents; the mesh itself is built for one agent size
    // (NavSettings::agentRadius).
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    // Top speed (m/s), turn rate of the heading (degrees/s), acceleration (m/s²).
    float speed() const { return speed_; }
    void setSpeed(float s);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float a);
    // Avoidance priority 0..99: an agent gives way to agents of a lower or equal number and
    // ignores those of a higher one.
    int priority() const { return priority_; }
    void setPriority(int p);
    // The agent stops this far (metres) from its destination.
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float d);
    // Whether the agent writes its entity's position and heading.
    bool drivesPosition() const { return drivesPosition_; }
    void setDrivesPosition(bool on) { drivesPosition_ = on; }
    bool drivesRotation() const { return drivesRotation_; }
    void setDrivesRotation(bool on) { drivesRotation_ = on; }

    // Plans a path to `point` at once. False, with an invalid path, when the agent or the point
    // is off the mesh (the destination is kept: an agent that comes back onto the mesh plans to
    // it). A point that cannot be reached gives a partial path (and true).
    bool setDestination(Vec3 point);
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination and the path; the agent slows to a stop.
    void clearDestination();

    // World-frame velocity toward the next corner at `speed` (horizontal), zero without a path
    // and within the stopping distance of the destination.
    Vec3 desiredVelocity() const;
    // The agent's own velocity (what it moved by in the last step).
    Vec3 velocity() const;
    // The agent's point on the mesh (its entity's position when off the mesh).
    Vec3 position() const;
    // The current path: status and corners from the agent's position to the path's end.
    const NavPath& path() const;
    NavPathStatus pathStatus() const;
    bool hasPath() const { return pathStatus() != NavPathStatus::Invalid; }
    // Straight-line length of what remains of the path (0 without one).
    float remainingDistance() const { return path().length(); }
    bool isOnMesh() const;

    // Moves the agent (and, when it drives its position, its entity) to the mesh point nearest
    // `point`, stopped, and plans again to its destination. False, changing nothing, when no
    // polygon lies within the search box around the point.
    bool warp(Vec3 point);

    struct State;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class NavSystem;
    // The world's navigation step (first the move, then avoidance for the next one).
    void move(float dt);
    // Chooses each agent's velocity for the next step among its neighbours; `byX` is scratch
    // (the agents on the mesh sorted along x, so that each looks only at those in reach).
    static void avoidAll(const std::vector<NavAgent*>& agents, std::vector<std::pair<float, NavAgent*>>& byX,
                         dtObstacleAvoidanceQuery& query);
    void avoid(std::span<const std::pair<float, NavAgent*>> near, dtObstacleAvoidanceQuery& query);

    NavMesh* currentMesh();
    bool place(Vec3 point);
    bool plan();
    void refreshSteering();
    void followEntity();
    void writeEntity(float dt);

    float radius_ = 0.5f;
    float height_ = 2.0f;
    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    int priority_ = 50;
    float stoppingDistance_ = 0.0f;
    bool drivesPosition_ = true;
    bool drivesRotation_ = true;
    Vec3 destination_;
    bool hasDestination_ = false;
    std::unique_ptr<State> state_;
};

} // namespace vl
