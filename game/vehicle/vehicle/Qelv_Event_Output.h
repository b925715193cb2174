#pragma once
// The event that carries a stage's torque record to the stages wired after it. A listener is
// bound to the component that owns it and drops out when that component is destroyed.
#include "engine/core/Component.h"
#include "game/vehicle/vehicle/Qelv_Output.h"

#include <functional>
#include <memory>
#include <vector>

class Qelv_Event_Output {
public:
    void AddListener(vl::Component& owner, std::function<void(Qelv_Output&)> fn) {
        listeners_.push_back({owner.weak_from_this(), std::move(fn)});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // Listeners whose owner still exists.
    int ListenerCount() {
        prune();
        return static_cast<int>(listeners_.size());
    }
    void Invoke(Qelv_Output& output) {
        for (auto& l : listeners_) {
            auto owner = l.owner.lock();
            if (owner && owner->isAlive()) l.fn(output);
        }
    }

private:
    struct Listener {
        std::weak_ptr<vl::Component> owner;
        std::function<void(Qelv_Output&)> fn;
    };
    void prune() {
        std::erase_if(listeners_, [](const Listener& l) {
            auto o = l.owner.lock();
            return !o || !o->isAlive();
        });
    }
    std::vector<Listener> listeners_;
};
