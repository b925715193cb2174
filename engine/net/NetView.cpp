#include "engine/net/NetView.h"

#include "engine/net/NetClient.h"

#include <algorithm>

namespace vl::net {

int NetView::controller() const {
    if (!client_) return 0;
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
    if (--runningObservers_ > 0) return;
    std::erase_if(observers_, [](const Observer& o) { return o.handle == 0; });
    for (auto& o : addedWhileRunning_)
        observers_.push_back(std::move(o));
    addedWhileRunning_.clear();
}

void NetView::onCall(const std::string& method, CallHandler handler) {
    calls_[method] = std::move(handler);
}
void NetView::removeCall(const std::string& method) {
    calls_.erase(method);
}

bool NetView::call(const std::string& method, CallTarget target, NetArgs args) {
    return client_ && client_->sendCall(*this, method, target, std::move(args));
}

} // namespace vl::net
