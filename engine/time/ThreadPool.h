#pragma once
// A small pool for background jobs. Results come back to the main thread through Deferred.
#include "engine/time/Cancellation.h"
#include "engine/time/Deferred.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace vl {

class ThreadPool {
public:
    explicit ThreadPool(unsigned threads = 2);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void post(std::function<void()> job);

    // Runs `fn(token)` on a worker. A job whose token is cancelled before it starts ends
    // cancelled ("cancelled"); a job that throws fails with its message.
    template <class F> auto run(F fn, CancellationToken token = {}) {
        using R = std::invoke_result_t<F, CancellationToken>;
        using V = std::conditional_t<std::is_void_v<R>, Unit, R>;
        Deferred<V> result;
        post([fn = std::move(fn), token, result]() mutable {
            if (token.cancelled()) {
                result.cancel();
                return;
            }
            try {
                if constexpr (std::is_void_v<R>) {
                    fn(token);
                    result.resolve(Unit{});
                } else {
                    result.resolve(fn(token));
                }
            } catch (const std::exception& e) {
                result.fail(e.what());
            } catch (...) {
                result.fail("unknown error");
            }
        });
        return result;
    }

    // True when an empty job completes within `timeoutSeconds` of real time. The game asks
    // once at start-up whether background work is usable on this machine.
    bool probe(double timeoutSeconds = 1.0);

    unsigned size() const { return static_cast<unsigned>(workers_.size()); }

private:
    void work();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

} // namespace vl
