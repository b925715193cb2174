#pragma once
// Event subscriptions that a component makes when enabled and drops when disabled (the
// component's own `listen` lasts until it is destroyed). A subscription also ends by itself
// once its component is gone.
#include "engine/core/Component.h"

#include <functional>
#include <vector>

class Qelv_Subscriptions {
public:
    Qelv_Subscriptions() = default;
    Qelv_Subscriptions(const Qelv_Subscriptions&) {} // a copied component subscribes afresh
    Qelv_Subscriptions& operator=(const Qelv_Subscriptions&) = delete;

    template <class... A, class F> void Add(vl::Component& owner, vl::Event<A...>& event, F&& fn) {
        auto token =
            event.subscribe(std::function<void(A...)>(std::forward<F>(fn)), [self = owner.weak_from_this()] {
                auto s = self.lock();
                return s && s->isAlive();
            });
        drop_.push_back([&event, token] { event.unsubscribe(token); });
    }
    void Clear() {
        for (auto& d : drop_)
            d();
        drop_.clear();
    }

private:
    std::vector<std::function<void()>> drop_;
};
