#pragma once
// A scene singleton: the scene's object of type T, created on first use when none exists. The
// cache lives in the world's static state, so each world has its own.
#include "engine/core/World.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

#include <mutex>
#include <typeinfo>

template <class T> class Qelv_Singleton : public Qelv_GenericComponent {
public:
    static T* Instance() {
        vl::World* world = vl::World::current();
        if (!world) return nullptr;
        auto& state = world->statics().obtain<State>();
        std::lock_guard lock(state.m_Lock);
        T* instance = state.m_Instance.get();
        if (!instance) {
            instance = world->find<T>();
            if (!instance) {
                auto& e = world->createEntity(typeid(T).name());
                instance = &e.add<T>();
                e.setName(instance->typeName());
            }
            state.m_Instance = vl::refTo(instance);
        }
        return instance;
    }

private:
    struct State {
        vl::Ref<T> m_Instance;
        std::mutex m_Lock;
    };
};
