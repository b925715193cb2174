#pragma once
// Work posted from any thread to run on the world's main thread, drained once per frame.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vl {

class MainThreadQueue {
public:
    void post(std::function<void()> fn);
    // Runs what was posted before the call; work posted while draining waits for the next drain.
    std::size_t drain();
    std::size_t size() const;

    // The queue of the world being ticked on this thread (null outside a tick).
    static std::shared_ptr<MainThreadQueue> current();
    // Makes `queue` current for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<MainThreadQueue> queue);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<MainThreadQueue> previous_;
    };

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

} // namespace vl
