#pragma once
// A component type with one instance per world that lives across scene loads:
//
//   class Holder : public PersistentSingleton<Holder> { ... };
//   Holder& h = Holder::instance(world);   // from anywhere that has the world
//   Holder* h = Holder::instance();        // from code running inside a world (hooks, ticks)
//
// `instance` finds or creates it: the instance already claimed, else one found in the loaded
// scenes, else a new entity named after the type with the component on it. The instance's
// root entity moves to the persistent scene. A second copy (a later scene that carries one, a
// copy of the entity) is a duplicate: at creation it deactivates its own entity, so that the
// other components there never start, and destroys it; `instance` keeps giving the first.
// Derived types put their creation work in `onInstanceCreated`, which runs for the kept
// instance only. Main thread only, like every other entity operation.
#include "engine/core/Component.h"
#include "engine/core/World.h"

#include <typeinfo>

namespace vl {

template <class T, class Base = Component> class PersistentSingleton : public Base {
public:
    using Base::Base;

    static T& instance(World& world) {
        auto& state = world.statics().template obtain<State>();
        if (T* t = state.claimed.get()) return *t;
        T* found = world.template find<T>();
        if (!found || found->entity().isDestroying()) {
            World::Scope scope(world);
            Entity& e = world.createEntity(typeNameOf(typeid(T)));
            found = &e.add<T>();
        }
        // Also claims one made while a scene or template is built, whose onCreated runs
        // later and then finds itself claimed.
        claim(*found);
        return *found;
    }

    // The instance of the current world; null when no world is current on this thread.
    static T* instance() {
        World* world = World::current();
        return world ? &instance(*world) : nullptr;
    }

    // The claimed instance, without creating one; null when there is none.
    static T* existing(World& world) {
        const State* state = world.statics().template get<State>();
        return state ? state->claimed.get() : nullptr;
    }

    // True for a second copy that destroyed itself at creation.
    bool isDuplicate() const { return duplicate_; }

protected:
    // Runs once, after the base's own onCreated, on the instance that is kept.
    virtual void onInstanceCreated() {}

    void onCreated() final {
        World& w = this->world();
        auto& state = w.statics().template obtain<State>();
        T& self = static_cast<T&>(*this);
        if (T* other = state.claimed.get(); other && other != &self) {
            duplicate_ = true;
            w.log().message("A second " + this->typeName() + " was created on '" + this->name() +
                            "'; it destroys itself and the first one stays.");
            this->entity().setActive(false);
            w.destroy(this->entity());
            return;
        }
        claim(self);
        Base::onCreated();
        onInstanceCreated();
    }

private:
    struct State {
        Ref<T> claimed;
    };

    static void claim(T& t) {
        auto& state = t.world().statics().template obtain<State>();
        state.claimed = refTo(&t);
        t.entity().keepAcrossLoads();
    }

    bool duplicate_ = false;
};

} // namespace vl
