#pragma once
// The "cached, else the first one in the scene" lookup of the package's scene hubs: the cache
// lives in the world's static state and empties when its object is destroyed, so the next
// lookup after a scene load finds the new scene's object. Nothing is ever created.
#include "engine/core/Ref.h"
#include "engine/core/World.h"

template <class T> T* Qelv_SceneInstance() {
    struct Cache {
        vl::Ref<T> instance;
    };
    vl::World* world = vl::World::current();
    if (!world) return nullptr;
    auto& cache = world->statics().obtain<Cache>();
    if (T* cached = cache.instance.get()) return cached;
    T* found = world->find<T>();
    if (found) cache.instance = vl::refTo(found);
    return found;
}
