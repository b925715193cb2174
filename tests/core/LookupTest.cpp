/*
 * Tests how entities and components are found in a hierarchy, and how messages, action lists and
 * events reach their listeners. The lookup tests share one small tree whose components carry
 * numeric ids, so an expected vector shows both which components were found and in what order. The
 * message tests use a component that records what it receives, first through a broadcast down a
 * subtree and then through an action list. The event test changes subscriptions during a raise and
 * ties a listener to the lifetime of a component.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

using namespace vl;
using namespace vl::test;

namespace {

struct Marker : Component {
    int id = 0;
    explicit Marker(int i = 0) : id(i) {}
};
// Derives from Marker so that a query for the base type returns it too, while a query for this
// type passes over plain markers.
struct SpecialMarker : Marker {
    using Marker::Marker;
};

// root(1)
//  ├─ a(2)
//  │   └─ a1 (inactive)(3)
//  └─ b(Special 4)
struct Tree {
    // Must come first: the references below are initialised in declaration order, so the world has
    // to exist before its entities and each parent before its children.
    TestWorld t;
    Entity& root = t.world.createEntity("root");
    Entity& a = t.world.createEntity("a", &root);
    Entity& a1 = t.world.createEntity("a1", &a);
    Entity& b = t.world.createEntity("b", &root);
    Tree() {
        root.add<Marker>(1);
        a.add<Marker>(2);
        a1.add<Marker>(3);
        a1.setActive(false);
        b.add<SpecialMarker>(4);
        b.setTag("Player");
    }
};

// Keeps the input order, so comparing the result checks the traversal order as well as the set of
// matches.
std::vector<int> ids(const std::vector<Marker*>& ms) {
    std::vector<int> out;
    for (auto* m : ms)
        out.push_back(m->id);
    return out;
}

TEST(Lookup, ChildrenInHierarchyOrderWithAndWithoutInactive) {
    Tree tr;
    EXPECT_EQ(ids(tr.root.findAllInChildren<Marker>()), (std::vector<int>{1, 2, 4}));
    // The 3 falls between 2 and 4, so the subtree of a is finished before its sibling b is
    // visited.
    EXPECT_EQ(ids(tr.root.findAllInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(tr.root.findInChildren<SpecialMarker>()->id, 4);
    EXPECT_EQ(tr.a1.findInChildren<Marker>(), nullptr) << "an inactive entity is skipped";
    EXPECT_EQ(tr.a1.findInChildren<Marker>(true)->id, 3);
}

TEST(Lookup, StructureVersionMovesWhenSomethingIsAddedOrMovedBelow) {
    Tree tr;
    // Versions are compared only for equality; by how much one moves is not part of the test.
    auto v = tr.root.structureVersion();
    tr.a1.transform().setLocalPosition({1, 2, 3});
    EXPECT_EQ(tr.root.structureVersion(), v) << "a pose change is not a change of structure";
    tr.a1.add<Marker>(5);
    EXPECT_NE(tr.root.structureVersion(), v) << "a component added deep below";
    v = tr.root.structureVersion();
    const auto bv = tr.b.structureVersion();
    tr.a1.add<Marker>(6);
    EXPECT_EQ(tr.b.structureVersion(), bv) << "a sibling's subtree is not affected";
    EXPECT_NE(tr.root.structureVersion(), v);
    v = tr.root.structureVersion();
    auto& loose = tr.t.world.createEntity("loose");
    loose.setParent(&tr.b);
    EXPECT_NE(tr.root.structureVersion(), v) << "an entity joined below";
    v = tr.root.structureVersion();
    tr.t.world.destroy(loose);
    // Destruction is deferred, so a frame has to end before the entity leaves the tree.
    tr.t.frames(1);
    EXPECT_NE(tr.root.structureVersion(), v) << "an entity left";
}

TEST(Lookup, ParentsSelfIncluded) {
    Tree tr;
    EXPECT_EQ(tr.a1.findInParents<Marker>(true)->id, 3);
    EXPECT_EQ(tr.a1.findInParents<Marker>()->id, 2) << "inactive self skipped";
    EXPECT_EQ(ids(tr.a1.findAllInParents<Marker>(true)), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(tr.b.findInParents<SpecialMarker>()->id, 4);
    // The search goes upward only, so the special marker on the sibling b is not found.
    EXPECT_EQ(tr.a.findInParents<SpecialMarker>(), nullptr);
}

TEST(Lookup, DirectChildrenAndNames) {
    Tree tr;
    // The entity itself is left out: root's own marker has id 1, yet the first match is 2.
    EXPECT_EQ(tr.root.findInDirectChildren<Marker>()->id, 2);
    EXPECT_EQ(tr.root.findInDirectChildren<SpecialMarker>()->id, 4);
    EXPECT_EQ(tr.a.findInDirectChildren<Marker>(false), nullptr);
    // childNamed looks one level down, whereas findDescendant goes deeper and returns a1 although
    // it is inactive.
    EXPECT_EQ(tr.root.childNamed("a1"), nullptr);
    EXPECT_EQ(tr.root.findDescendant("a1"), &tr.a1);
    EXPECT_EQ(tr.root.childNamed("b"), &tr.b);
}

TEST(Lookup, SceneWideByTypeNameAndTag) {
    Tree tr;
    auto& w = tr.t.world;
    EXPECT_EQ(w.find<SpecialMarker>()->id, 4);
    EXPECT_EQ(ids(w.findAll<Marker>()), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(ids(w.findAll<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(w.findByName("a"), &tr.a);
    EXPECT_EQ(w.findByName("a1"), nullptr) << "name lookup sees active entities only";
    EXPECT_EQ(w.findByTag("Player"), &tr.b);
    EXPECT_EQ(w.findAllByTag("Player").size(), 1u);
}

TEST(Hierarchy, SiblingOrderAndCycleRefused) {
    Tree tr;
    tr.b.transform().setAsFirstSibling();
    EXPECT_EQ(tr.root.child(0), &tr.b);
    EXPECT_EQ(tr.a.transform().siblingIndex(), 1);
    // a1 is a grandchild of root, so the refusal covers indirect descendants as well as direct
    // children.
    EXPECT_FALSE(tr.root.transform().setParent(&tr.a1.transform())) << "no entity becomes its own ancestor";
    EXPECT_EQ(tr.root.parent(), nullptr);
}

// Registers its handlers by name on creation. The text recorded for Hit depends on the type held
// in the argument: the int 3 gives "hit 3", the string "one" gives "hit one", and a call with
// neither gives plain "hit".
struct Counter : Component {
    std::vector<std::string> got;
    void onCreated() override {
        handle("Hit", [this](const ActionArg& a) {
            if (auto* i = std::get_if<int>(&a))
                got.push_back("hit " + std::to_string(*i));
            else if (auto* s = std::get_if<std::string>(&a))
                got.push_back("hit " + *s);
            else
                got.push_back("hit");
        });
        handle("Reset", [this] { got.push_back("reset"); });
    }
};

TEST(Messages, BroadcastReachesActiveSubtree) {
    TestWorld t;
    Entity& root = t.world.createEntity("root");
    Entity& kid = t.world.createEntity("kid", &root);
    Entity& off = t.world.createEntity("off", &root);
    auto& c1 = root.add<Counter>();
    auto& c2 = kid.add<Counter>();
    auto& c3 = off.add<Counter>();
    off.setActive(false);
    root.broadcast("Hit", 3);
    // No handler has this name, and the recorded lists stay as they were.
    root.broadcast("Unknown");
    EXPECT_EQ(c1.got, (std::vector<std::string>{"hit 3"}));
    EXPECT_EQ(c2.got, (std::vector<std::string>{"hit 3"}));
    EXPECT_TRUE(c3.got.empty());
    root.broadcast("Reset", {}, true);
    EXPECT_EQ(c3.got, (std::vector<std::string>{"reset"})) << "inactive entities reached when asked";
}

TEST(Messages, ActionListFiresInOrderAndSkipsDestroyedTargets) {
    TestWorld t;
    Entity& a = t.world.createEntity("a");
    Entity& b = t.world.createEntity("b");
    auto& ca = a.add<Counter>();
    b.add<Counter>();
    ActionList list;
    list.add(a.ref(), "Hit", std::string("one"));
    list.add(b.ref(), "Hit", 2);
    list.add(a.ref(), "Reset");
    // Destroyed after its entry was added, so the middle entry of the list has a dead target when
    // it fires, and the entries around it still run.
    t.world.destroyImmediate(b);
    list.fire();
    EXPECT_EQ(ca.got, (std::vector<std::string>{"hit one", "reset"}));
}

TEST(Events, OrderTokensSnapshotAndComponentLifetime) {
    TestWorld t;
    Event<int> ev;
    std::vector<std::string> seen;
    EventToken first = ev.subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    EventToken second = 0;
    second = ev.subscribe([&](int v) {
        seen.push_back("b" + std::to_string(v));
        ev.unsubscribe(first); // takes effect from the next raise
        ev.subscribe([&](int w) { seen.push_back("late" + std::to_string(w)); });
    });
    ev.raise(1);
    // A subscriber added during a raise does not join that raise, so there is no "late1" here.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
    ev.unsubscribe(second);
    seen.clear();
    ev.raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"late2"}));

    Event<> empty;
    empty.raise(); // no subscriber: nothing happens

    Event<int> hub;
    Entity& e = t.world.createEntity("listener");
    auto& c = e.add<Counter>();
    int calls = 0;
    // The subscription belongs to c: nothing unsubscribes by hand, yet the hub has no subscribers
    // once c is gone.
    c.listen(hub, [&](int) { ++calls; });
    hub.raise(1);
    t.world.destroy(c);
    hub.raise(2); // pending destruction: still alive until the frame ends
    t.tick();
    hub.raise(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(hub.subscriberCount(), 0u);
}

} // namespace
