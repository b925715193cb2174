#pragma once
// The first component of type T on one of the transform's direct children, in child order; the
// transform itself and deeper descendants are not searched.
#include "engine/core/Entity.h"

class Qelv_TryGetComponentInChildren {
public:
    template <class T> static T* Get(const vl::Transform& transform) {
        for (auto* child : transform.children())
            if (auto* t = child->entity().get<T>()) return t;
        return nullptr;
    }
};
