#pragma once
// Multicast events (the game's static events live in a World, one hub per type).
// Subscribers run in subscription order; raising works on a snapshot, so a handler may
// subscribe or unsubscribe anything without disturbing the current raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vl {

using EventToken = std::uint64_t;

template <class... Args> class Event {
    struct Subscriber {
        EventToken token;
        std::function<void(Args...)> fn;
        std::function<bool()> alive; // empty: always alive
    };
    using List = std::vector<Subscriber>;

public:
    EventToken subscribe(std::function<void(Args...)> fn) { return add(std::move(fn), {}); }
    // The subscription ends by itself once `alive` returns false (used for components).
    EventToken subscribe(std::function<void(Args...)> fn, std::function<bool()> alive) {
        return add(std::move(fn), std::move(alive));
    }
    void unsubscribe(EventToken token) {
        auto next = std::make_shared<List>();
        for (const auto& s : *list_)
            if (s.token != token) next->push_back(s);
        list_ = std::move(next);
    }
    void clear() { list_ = std::make_shared<List>(); }
    std::size_t subscriberCount() const { return list_->size(); }
    bool empty() const { return list_->empty(); }

    void raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_;
        for (const auto& s : *snapshot) {
            if (s.alive && !s.alive()) continue;
            s.fn(args...);
        }
    }
    void operator()(Args... args) const { raise(args...); }

private:
    EventToken add(std::function<void(Args...)> fn, std::function<bool()> alive) {
        auto next = std::make_shared<List>(*list_);
        const EventToken token = nextToken_++;
        next->push_back({token, std::move(fn), std::move(alive)});
        list_ = std::move(next);
        return token;
    }
    std::shared_ptr<const List> list_ = std::make_shared<List>();
    EventToken nextToken_ = 1;
};

} // namespace vl
