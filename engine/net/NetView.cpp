/*
 * Stores a view's observers and call handlers and works out who controls it. Changes to the
 * observer list are held back while runningObservers_ is above zero, and endObservers applies
 * them. Sending and control questions go to client_, and without one they answer false or 0.
 */
#include "engine/net/NetView.h"

#include "engine/net/NetClient.h"

#include <algorithm>

namespace vl::net {

int NetView::controller() const {
    if (!client_) return 0;
    // With owner 3 and master 1 the result is 3 while the client knows player 3, and 1 once it
    // doesn't.
    if (owner_ != 0 && client_->player(owner_)) return owner_;
    return client_->masterActor();
}

bool NetView::isMine() const {
    return client_ && client_->controls(*this);
}

int NetView::addObserver(StreamObserver observer) {
    int handle = nextObserver_++;
    (runningObservers_ ? addedWhileRunning_ : observers_).push_back({handle, std::move(observer)});
    return handle;
}

void NetView::removeObserver(int handle) {
    // Waiting observers have not started running, so they can be erased at once.
    std::erase_if(addedWhileRunning_, [handle](const Observer& o) { return o.handle == handle; });
    for (auto& o : observers_)
        if (o.handle == handle) o.handle = 0; // erased once no observer runs
    if (!runningObservers_) std::erase_if(observers_, [](const Observer& o) { return o.handle == 0; });
}

std::size_t NetView::observerCount() const {
    auto live =
        std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.handle != 0; });
    return static_cast<std::size_t>(live) + addedWhileRunning_.size();
}

void NetView::endObservers() {
    // Runs can nest; only the outermost one may change the list.
    if (--runningObservers_ > 0) return;
    std::erase_if(observers_, [](const Observer& o) { return o.handle == 0; });
    for (auto& o : addedWhileRunning_)
        observers_.push_back(std::move(o));
    addedWhileRunning_.clear();
}

int NetView::onCall(const std::string& method, CallHandler handler) {
    int handle = nextCallHandle_++;
    calls_[method].push_back({handle, std::move(handler)});
    return handle;
}

void NetView::removeCall(const std::string& method) {
    calls_.erase(method);
}

void NetView::removeCallHandler(int handle) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        // Handles are numbered across all names, so the search needs no call name.
        std::erase_if(it->second, [handle](const CallEntry& e) { return e.handle == handle; });
        it = it->second.empty() ? calls_.erase(it) : std::next(it);
    }
}

std::size_t NetView::callHandlerCount(const std::string& method) const {
    auto it = calls_.find(method);
    return it == calls_.end() ? 0 : it->second.size();
}

void NetView::clear() {
    calls_.clear();
    addedWhileRunning_.clear();
    for (auto& o : observers_)
        o.handle = 0; // erased once no observer runs
    if (!runningObservers_) observers_.clear();
}

bool NetView::call(const std::string& method, CallTarget target, NetArgs args) {
    return client_ && client_->sendCall(*this, method, target, std::move(args));
}

} // namespace vl::net
