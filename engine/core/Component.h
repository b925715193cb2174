#pragma once
// A piece of behaviour on an entity. The world calls its hooks in a fixed order each frame
// (docs/engine.md, "Frame order", has the whole list with the systems):
//   physics steps (each: onFirstFrame of components that have not started, onPhysicsStep of
//   every component, then the physics world with its contact and trigger hooks) ->
//   onFirstFrame of components still not started -> onFrame -> posted task resumptions, due
//   delayed calls, routine resumptions -> onLateFrame -> end-of-frame routines -> deferred
//   destruction -> scene loads.
// onCreated runs once, when the component first exists on an active entity; onEnabled and
// onDisabled run each time it becomes active or inactive (enabled and entity active in the
// hierarchy); onDestroyed runs once at destruction (after onDisabled), only when onCreated ran.
#include "engine/core/Action.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/time/Cancellation.h"
#include "engine/time/Routine.h"
#include "engine/time/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace vl {

class Entity;
class Transform;
class World;
class Collider;
struct Contact;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // Copies carry the fields of derived classes only: engine state (owner, hooks already
    // run, handlers, delayed calls, routines, subscriptions) starts afresh on the copy.
    Component(const Component&) : std::enable_shared_from_this<Component>() {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    // "<entity name> (<type>)", as error texts show a component.
    std::string displayName() const;
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool isAlive() const { return !destroyed_; }
    bool started() const { return started_; }
    std::uint64_t id() const { return id_; }
    Ref<Component> ref() { return Ref<Component>(shared_from_this()); }
    template <class T> Ref<T> refAs() { return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this())); }

    // Lookups (forwarded to the entity)
    template <class T> T* get() const;
    template <class T> T* findInParents(bool includeInactive = false) const;
    template <class T> T* findInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> findAllInChildren(bool includeInactive = false) const;

    // Messages by name: handlers are registered in onCreated (copies register afresh).
    void handle(std::string name, std::function<void(const ActionArg&)> fn);
    void handle(std::string name, std::function<void()> fn);
    bool handles(std::string_view name) const;
    // Calls the handler; false when there is none.
    bool call(std::string_view name, const ActionArg& arg = {});

    // Delayed calls by name, on the scaled clock. Without a callable, the handler of that
    // name runs. They still fire while the entity is inactive, and die with the component.
    void invoke(std::string name, float delay);
    void invoke(std::string name, float delay, std::function<void()> fn);
    void invokeRepeating(std::string name, float delay, float rate);
    void invokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    bool isInvoking() const;

    // Routines run until done, stopped, or the entity is deactivated or destroyed.
    std::uint64_t startRoutine(Routine routine);
    void stopRoutine(std::uint64_t routineId);
    void stopAllRoutines();

    // Starts a task without awaiting it; its failure is logged. It ends with the component:
    // once the component is destroyed the task never resumes (its frame is freed).
    void spawn(Task<void> task, std::string what = "task");
    // Cancelled when the component is destroyed: hand it to background jobs.
    CancellationToken lifetimeToken() const { return lifetime_.token(); }

    // Subscribes to an event for as long as this component lives.
    template <class... A, class F> EventToken listen(Event<A...>& event, F&& fn) {
        std::weak_ptr<Component> self = weak_from_this();
        auto token = event.subscribe(std::function<void(A...)>(std::forward<F>(fn)), [self] {
            auto s = self.lock();
            return s && s->isAlive();
        });
        unsubscribers_.push_back([&event, token] { event.unsubscribe(token); });
        return token;
    }

    // Runs `fn` once when this component is destroyed (after onDestroyed), whether or not it
    // was ever created; platform modules use it to drop what was registered on its behalf.
    void whenDestroyed(std::function<void()> fn) {
        if (!destroyed_) unsubscribers_.push_back(std::move(fn));
    }

    // Deep copy support: a component that can be copied returns a fresh copy of itself.
    virtual std::shared_ptr<Component> clone() const { return nullptr; }
    // After a deep copy, lets a copy re-point references at the copied hierarchy.
    virtual void afterCopy(const std::unordered_map<const void*, void*>& /*originalToCopy*/) {}

protected:
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onLateFrame() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    virtual void onFocusChanged(bool /*focused*/) {}
    virtual void onQuit() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

private:
    friend class Entity;
    friend class World;
    friend struct ComponentHooks;

    void runCreated();
    void runEnabled();
    void runDisabled();
    void runDestroyed();
    void refreshActive();

    Entity* entity_ = nullptr;
    std::uint64_t id_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false; // onEnabled ran without a matching onDisabled
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    std::size_t dispatchIndex_ = static_cast<std::size_t>(-1);
    std::unordered_map<std::string, std::function<void(const ActionArg&)>> handlers_;
    std::vector<std::function<void()>> unsubscribers_;
    CancellationSource lifetime_;
};

// A type's name without its namespaces ("vl::Label" reads as "Label"), as `typeName` gives it.
std::string typeNameOf(const std::type_info& type);

// Lets platform modules (physics) call the contact and trigger hooks.
struct ComponentHooks {
    static void contactBegin(Component& c, const Contact& k) { c.onContactBegin(k); }
    static void contactStay(Component& c, const Contact& k) { c.onContactStay(k); }
    static void contactEnd(Component& c, const Contact& k) { c.onContactEnd(k); }
    static void triggerEnter(Component& c, Collider& o) { c.onTriggerEnter(o); }
    static void triggerStay(Component& c, Collider& o) { c.onTriggerStay(o); }
    static void triggerExit(Component& c, Collider& o) { c.onTriggerExit(o); }
};

// Makes a component copyable by a deep entity copy: `class Foo : public Copyable<Foo> {...}`.
template <class Derived, class Base = Component> class Copyable : public Base {
public:
    using Base::Base;
    std::shared_ptr<Component> clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace vl

#include "engine/core/Entity.h"

namespace vl {
template <class T> T* Component::get() const {
    return entity_->get<T>();
}
template <class T> T* Component::findInParents(bool includeInactive) const {
    return entity_->findInParents<T>(includeInactive);
}
template <class T> T* Component::findInChildren(bool includeInactive) const {
    return entity_->findInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::findAllInChildren(bool includeInactive) const {
    return entity_->findAllInChildren<T>(includeInactive);
}
} // namespace vl
