/*
 * Gives the physics tests a world they step by hand, builders for common bodies, and a component
 * that writes down the hooks it receives. Tests build a scene, call steps, then read transforms or
 * the log; simulated time advances only through those calls.
 */
#pragma once
// A world with physics installed, stepped by hand, and builders for the usual test scenery.
#include "engine/physics/Physics.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vl::test {

class PhysicsTest : public ::testing::Test {
protected:
    TestWorld t;
    // Installed in the constructor, so physics is already there when a derived SetUp creates its
    // first entity.
    PhysicsTest() { physics::install(t.world); }

    PhysicsWorld& phys() { return physics::activeWorld(t.world); }
    // With the default dt, n steps simulate n / 50 seconds.
    void steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            phys().step(dt);
    }
    // A static slab whose top face is at y = top.
    Entity& ground(float top = 0, Vec3 size = {200, 1, 200}) {
        Entity& e = t.world.createEntity("Ground");
        // The position is the slab's centre: top = 0 and a height of 1 put it at y = -0.5.
        e.transform().setPosition({0, top - size.y * 0.5f, 0});
        e.add<BoxCollider>(size);
        return e;
    }
    // pos is the centre, so a 1 m box standing on y = 0 needs y = 0.5.
    Entity& box(Vec3 pos, Vec3 size = {1, 1, 1}, float mass = 1, std::string name = "Box") {
        Entity& e = t.world.createEntity(std::move(name));
        e.transform().setPosition(pos);
        e.add<BoxCollider>(size);
        e.add<RigidBody>().setMass(mass);
        return e;
    }
    Entity& sphere(Vec3 pos, float radius = 0.5f, float mass = 1, std::string name = "Sphere") {
        Entity& e = t.world.createEntity(std::move(name));
        e.transform().setPosition(pos);
        e.add<SphereCollider>(radius);
        e.add<RigidBody>().setMass(mass);
        return e;
    }
};

// Records contact and trigger hooks.
class ContactLog : public Component {
public:
    // Names are copied, not pointed to, so an entry stays readable whatever later happens to the
    // other entity. Trigger entries keep the zero defaults for impulse and points.
    struct Entry {
        std::string what;
        std::string other;
        float impulse = 0;
        std::size_t points = 0;
        Vec3 normal;
        Vec3 relativeVelocity;
    };
    std::vector<Entry> entries;
    // Entries as "what:other" in order of arrival, such as "enter:Gate", so a test can compare
    // whole sequences.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : entries)
            out.push_back(e.what + ":" + e.other);
        return out;
    }
    // Contacts and triggers both use "stay", so this counts the two together.
    int count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries)
            n += e.what == what;
        return n;
    }

protected:
    void note(const char* what, const Contact& c) {
        // The values fill Entry by position, so its fields must keep their order. A contact
        // without points gets a zero normal instead of a read past the end.
        entries.push_back({what, c.entity->name(), c.impulse.length(), c.points.size(),
                           c.points.empty() ? Vec3::zero() : c.points[0].normal, c.relativeVelocity});
    }
    void note(const std::string& what, Collider& o) {
        Entry e;
        e.what = what;
        e.other = o.entity().name();
        entries.push_back(e);
    }
    void onContactBegin(const Contact& c) override { note("begin", c); }
    void onContactStay(const Contact& c) override { note("stay", c); }
    void onContactEnd(const Contact& c) override { note("end", c); }
    void onTriggerEnter(Collider& o) override { note(std::string("enter"), o); }
    void onTriggerStay(Collider& o) override { note(std::string("stay"), o); }
    void onTriggerExit(Collider& o) override { note(std::string("exit"), o); }
};

} // namespace vl::test
