#pragma once
// A settings asset loaded by name once per world and kept as a mutable copy in the world's
// static state. A missing or malformed asset gives null and is reported once, not every read.
#include "engine/core/World.h"
#include "engine/store/Assets.h"

#include <memory>
#include <string>

template <class T> class Qelv_WorldAsset {
public:
    static T* Get(const char* name) {
        vl::World* world = vl::World::current();
        if (!world) return nullptr;
        auto& slot = world->statics().obtain<Qelv_WorldAsset<T>>();
        if (!slot.tried_) {
            slot.tried_ = true;
            if (auto loaded = world->assets().get<T>(name)) slot.value_ = std::make_unique<T>(*loaded);
        }
        return slot.value_.get();
    }
    // Replaces the world's copy (tests and tools); null forgets it and loads again on next use.
    static void Set(std::unique_ptr<T> value) {
        vl::World* world = vl::World::current();
        if (!world) return;
        auto& slot = world->statics().obtain<Qelv_WorldAsset<T>>();
        slot.value_ = std::move(value);
        slot.tried_ = slot.value_ != nullptr;
    }

private:
    bool tried_ = false;
    std::unique_ptr<T> value_;
};
