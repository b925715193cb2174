// cloud_bench: durable sets per second through the embedded backend next to raw SQLite upserts
// (same machine, same run, same durability: WAL with a sync per commit), and through
// vorlane-backend on loopback with 50 concurrent clients (throughput and latency percentiles).
// Every loop has a fixed count; the program stops by itself.
#include "engine/cloud/CloudExecutor.h"
#include "engine/cloud/RemoteTransport.h"
#include "server/backend/BackendService.h"
#include "server/backend/EmbeddedTransport.h"
#include "tests/support/BackendProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The game's kind of write: one small value at a path a few levels deep, over a set of keys.
std::string keyPath(const std::string& uid, int i) {
    return "users/" + uid + "/QuillmarkOrtak/Genel/k" + std::to_string(i % 100);
}

double rawSqlite(const std::string& file, int n) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                       -1, &st, nullptr);
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        std::string k = keyPath("u", i);
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, i);
        sqlite3_step(st); // autocommit: one durable transaction per upsert
        sqlite3_reset(st);
    }
    double rate = n / seconds(Clock::now() - start);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rate;
}

struct Embedded {
    vl::Log log;
    std::shared_ptr<vl::BackendService> service;
    std::unique_ptr<vl::SerialExecutor> exec;
    std::string token, uid;

    explicit Embedded(const std::string& file) {
        log.setSink({});
        vl::ServiceOptions o;
        o.dataFile = file;
        service = std::move(vl::BackendService::open(o, log)).value();
        exec = std::make_unique<vl::SerialExecutor>(std::make_unique<vl::EmbeddedTransport>(service));
        auto r = service->handle({vl::cloud_op::guest, {}, nlohmann::json::object()});
        token = r.body["token"];
        uid = r.body["user"]["uid"];
    }
    vl::CloudRequest set(int i) const {
        return {vl::cloud_op::set, token, {{"path", keyPath(uid, i)}, {"value", i}}};
    }
    // The service called on this thread, as the embedded transport does on the client's worker.
    double direct(int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i)
            if (!service->handle(set(i)).ok()) std::fprintf(stderr, "embedded set failed\n");
        return n / seconds(Clock::now() - start);
    }
    // Through the client's executor; each set waits for the previous one's durable
    // acknowledgement. The waiting thread polls, as a game's main thread does each frame,
    // rather than sleeping on the answer.
    double awaited(int n) {
        auto start = Clock::now();
        for (int i = 0; i < n; ++i) {
            std::atomic<int> state{0}; // 0 waiting, 1 done, 2 failed
            exec->submit(set(i), [&state](vl::CloudReply r) { state.store(r.ok() ? 1 : 2); });
            while (state.load() == 0)
                std::this_thread::yield();
            if (state.load() == 2) std::fprintf(stderr, "embedded set failed\n");
        }
        return n / seconds(Clock::now() - start);
    }
    // Issued without waiting, as the game's saves are, until the last is acknowledged.
    double unawaited(int n) {
        std::atomic<bool> last{false};
        auto start = Clock::now();
        for (int i = 0; i < n; ++i)
            exec->submit(set(i), [&, i](vl::CloudReply) {
                if (i == n - 1) last.store(true);
            });
        while (!last.load())
            std::this_thread::yield();
        return n / seconds(Clock::now() - start);
    }
};

} // namespace

int main() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "vl-cloud-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    fs::path dir = tmpl;
    const int n = 2000;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Rounds alternate so that both sides see the same moods of the disk; the ratio is taken
    // per round and the median reported.
    Embedded emb((dir / "embedded.db").string());
    emb.awaited(100); // warm up
    std::vector<double> raws, direct, awaited, unawaited;
    for (int round = 0; round < 3; ++round) {
        raws.push_back(rawSqlite((dir / ("raw" + std::to_string(round) + ".db")).string(), n));
        direct.push_back(emb.direct(n));
        awaited.push_back(emb.awaited(n));
        unawaited.push_back(emb.unawaited(n));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto ratio = [&](const std::vector<double>& side) {
        std::vector<double> r;
        for (std::size_t i = 0; i < side.size(); ++i)
            r.push_back(side[i] / raws[i]);
        return median(r);
    };
    std::printf(
        "embedded backend vs raw SQLite (%d durable sets of one value per round, 3 rounds, WAL, sync per "
        "commit; medians)\n",
        n);
    std::printf("  raw SQLite upserts                 %7.0f sets/s\n", median(raws));
    std::printf("  embedded service, caller's thread  %7.0f sets/s   ratio %.2f of raw\n", median(direct),
                ratio(direct));
    std::printf("  embedded via client executor       %7.0f sets/s   ratio %.2f of raw (each awaited)\n",
                median(awaited), ratio(awaited));
    std::printf("  embedded via executor, unawaited   %7.0f sets/s   ratio %.2f of raw\n", median(unawaited),
                ratio(unawaited));

    // Interactive password cost as in production; only sets are measured.
    vl::test::BackendProcess served((dir / "served").string(),
                                    {"--threads", "96", "--password-cost", "interactive"});
    try {
        served.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int clients = 50, perClient = 200;
    std::string url = served.url();
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::thread> threads;
    std::mutex m;
    std::condition_variable cv;
    int ready = 0;
    bool go = false;
    Clock::time_point start;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            vl::RemoteSettings rs;
            rs.url = url;
            vl::RemoteTransport t(rs);
            auto g = t.exchange({vl::cloud_op::guest, {}, nlohmann::json::object()});
            if (!g.ok()) std::fprintf(stderr, "guest sign-in failed: %s\n", g.errorMessage().c_str());
            std::string token = g.ok() ? g.body["token"].get<std::string>() : "";
            std::string uid = g.ok() ? g.body["user"]["uid"].get<std::string>() : "none";
            {
                std::unique_lock lock(m);
                ++ready;
                cv.notify_all();
                cv.wait(lock, [&] { return go; });
            }
            latencies[c].reserve(perClient);
            for (int i = 0; i < perClient; ++i) {
                auto t0 = Clock::now();
                auto r = t.exchange({vl::cloud_op::set, token, {{"path", keyPath(uid, i)}, {"value", i}}});
                latencies[c].push_back(seconds(Clock::now() - t0) * 1000.0);
                if (!r.ok()) std::fprintf(stderr, "served set failed: %s\n", r.errorMessage().c_str());
            }
        });
    }
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return ready == clients; });
        start = Clock::now();
        go = true;
    }
    cv.notify_all();
    for (auto& t : threads)
        t.join();
    double total = seconds(Clock::now() - start);
    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) {
        return all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))];
    };
    std::printf("vorlane-backend on loopback, %d clients x %d durable sets, each awaited\n", clients,
                perClient);
    std::printf("  throughput %9.0f sets/s\n", all.size() / total);
    std::printf("  latency    p50 %.2f ms   p99 %.2f ms   max %.2f ms\n", pct(0.50), pct(0.99), all.back());
    if (std::getenv("VL_BENCH_DEBUG"))
        for (int c = 0; c < clients; ++c)
            for (int i = 0; i < perClient; ++i)
                if (latencies[c][i] > 50)
                    std::printf("  slow: client %d request %d %.1f ms\n", c, i, latencies[c][i]);

    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
