#pragma once
// Loads one of the template's settings assets by name from the current world's assets. The
// world caches what it has read; a missing or malformed asset gives null (and a log line), and
// the next call tries again.
#include "engine/core/World.h"
#include "engine/store/Assets.h"

#include <memory>

template <class T> class Drav_Asset {
public:
    static std::shared_ptr<const T> Load(const char* name) {
        vl::World* world = vl::World::current();
        return world ? world->assets().get<T>(name) : nullptr;
    }
};
