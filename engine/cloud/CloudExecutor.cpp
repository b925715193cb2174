#include "engine/cloud/CloudExecutor.h"

namespace vl {

SerialExecutor::SerialExecutor(std::unique_ptr<CloudTransport> transport)
    : transport_(std::move(transport)), thread_([this] { loop(); }) {}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SerialExecutor::submit(CloudRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(request), std::move(done));
    }
    wake_.notify_one();
}

void SerialExecutor::loop() {
    while (true) {
        std::pair<CloudRequest, Done> item;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        CloudReply reply = transport_->exchange(item.first);
        if (item.second) item.second(std::move(reply));
    }
}

} // namespace vl
