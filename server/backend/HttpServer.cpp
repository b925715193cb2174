/*
 * Serves HTTP, plain or over TLS, from one event loop thread and two thread pools. The loop owns
 * the connections: it accepts, reads, parses and writes without blocking and hands complete
 * requests to pool jobs. A job knows its connection only by id; it queues the serialised reply
 * under a mutex and wakes the loop, which looks the id up and sends the bytes. A connection serves
 * one request at a time and returns to Idle after a kept reply. bind must succeed before serve,
 * which runs until stop.
 */
#include "server/backend/HttpServer.h"

#include "engine/time/ThreadPool.h"
#include "server/backend/BackendRoutes.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace vl {

namespace {
using Ms = std::int64_t;

// A steady clock, so that changes of the system time do not move deadlines.
Ms steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Owns a descriptor, with -1 for none. It can be moved but not copied, so two owners never close
// the same descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        // Without this test a self-move would close the descriptor it should keep.
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

struct SslFree {
    void operator()(SSL* s) const { SSL_free(s); }
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};

std::string peerAddress(const sockaddr_storage& sa) {
    char text[INET6_ADDRSTRLEN] = {};
    if (sa.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sa).sin_addr, text, sizeof text);
    } else if (sa.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr;
        // An IPv4 client on an IPv6 socket shows up as a mapped address. Its last four bytes are
        // written as plain IPv4, so one client has the same spelling on both kinds of socket.
        if (IN6_IS_ADDR_V4MAPPED(&in6))
            inet_ntop(AF_INET, &in6.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &in6, text, sizeof text);
    }
    return text;
}

// Event ids of the two descriptors that are not connections, which is why connection ids start at
// 2.
constexpr std::uint64_t kListenId = 0, kWakeId = 1;
constexpr Ms kLingerMs = 2000; // how long a closing connection's late bytes are read and dropped
constexpr Ms kSweepMs = 100;   // how often deadlines are checked
// Counts hashing jobs that wait or run; at this number dispatch answers 503.
constexpr int kMaxQueuedHashes = 512;
} // namespace

struct HttpServer::Impl {
    // Head also covers the TLS handshake. While Working, a connection is neither read nor timed,
    // because its reply comes from a pool.
    enum class State { Idle, Head, Body, Working, Writing, Lingering };
    enum class Io { Done, WouldBlock, Closed, Failed };

    // Touched by the loop thread only, so it needs no lock. ssl is declared after fd and is
    // therefore destroyed first, while the descriptor is still open.
    struct Connection {
        std::uint64_t id = 0;
        Fd fd;
        std::unique_ptr<SSL, SslFree> ssl;
        std::string source;
        State state = State::Idle;
        // Steady time in milliseconds at which sweep acts; 0 means no deadline.
        Ms deadline = 0;
        std::string in;
        std::size_t scanned = 0; // bytes of `in` already searched for the end of the head
        std::string out;
        std::size_t written = 0;
        bool continueSent = false;
        bool closeAfterWrite = false;
        // The peer has finished sending. A complete request already in the buffer is still
        // answered.
        bool peerClosed = false;
    };

    // A reply on its way from a pool to the loop. It carries an id and no pointer, since the
    // connection may be gone by then.
    struct Finished {
        std::uint64_t id;
        std::string bytes;
        bool close;
    };

    Impl(BackendService& service, const HttpSettings& settings, Log& log)
        : service(service), settings(settings), log(log) {}

    BackendService& service;
    const HttpSettings& settings;
    Log& log;
    std::unique_ptr<SSL_CTX, SslFree> tlsContext;
    Fd listenFd, epollFd, wakeFd;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    // Ids are not reused, unlike descriptor numbers, so a late event or reply cannot reach a newer
    // connection.
    std::uint64_t nextId = 2;
    bool acceptPaused = false;
    Ms acceptResumeAt = 0;
    std::atomic<bool> stopping{false};

    std::mutex finishedMutex;
    std::vector<Finished> finished;
    // Raised by the loop and lowered by jobs, hence atomic.
    std::atomic<int> queuedHashes{0};
    // Declared last and so destroyed first, before the mutex, queue and wake descriptor that jobs
    // use.
    std::unique_ptr<ThreadPool> workers, hashers;

    bool setUpTls();
    bool loop();
    void wake();
    void acceptAll(Ms now);
    void onEvent(Connection& c, std::uint32_t events, Ms now);
    void readAvailable(Connection& c, Ms now);
    void parse(Connection& c, Ms now);
    void dispatch(Connection& c, HttpRequest request);
    void reply(Connection& c, const HttpReply& reply, bool keepAlive, Ms now);
    void flush(Connection& c, Ms now);
    void takeFinished(Ms now);
    void sweep(Ms now);
    void close(Connection& c);
    void startLinger(Connection& c, Ms now);
    // What the result `r` of a read or write (TLS or plain) means; `count` gets the bytes moved.
    static Io outcome(Connection& c, long r, std::size_t& count);
    Io readSome(Connection& c, char* buf, std::size_t n, std::size_t& got);
    Io writeSome(Connection& c, const char* buf, std::size_t n, std::size_t& put);
};

namespace {
std::string serialise(const HttpReply& r, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + reasonPhrase(r.status) +
                      "\r\nContent-Type: " + r.contentType +
                      "\r\nContent-Length: " + std::to_string(r.body.size()) +
                      (keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    out += r.body;
    return out;
}
} // namespace

bool HttpServer::Impl::setUpTls() {
    tlsContext.reset(SSL_CTX_new(TLS_server_method()));
    if (!tlsContext) return false;
    SSL_CTX_set_min_proto_version(tlsContext.get(), TLS1_2_VERSION);
    // Partial writes let SSL_write report progress, as flush expects; the other mode allows a
    // retry from a different buffer address.
    SSL_CTX_set_mode(tlsContext.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    bool ok = SSL_CTX_use_certificate_chain_file(tlsContext.get(), settings.tlsCert.c_str()) == 1 &&
              SSL_CTX_use_PrivateKey_file(tlsContext.get(), settings.tlsKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
              SSL_CTX_check_private_key(tlsContext.get()) == 1;
    // Entries left in the thread's OpenSSL error queue would make a later SSL_get_error report a
    // failure that did not happen.
    ERR_clear_error();
    return ok;
}

// Adds 1 to the eventfd counter, which ends epoll_wait. Several wakes may merge into one, which is
// enough because takeFinished empties the whole queue.
void HttpServer::Impl::wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd.get(), &one, sizeof one);
}

HttpServer::Impl::Io HttpServer::Impl::outcome(Connection& c, long r, std::size_t& count) {
    if (r > 0) {
        count = static_cast<std::size_t>(r);
        return Io::Done;
    }
    if (c.ssl) {
        // Must directly follow the read or write on the same thread, because it also consults the
        // OpenSSL error queue.
        int e = SSL_get_error(c.ssl.get(), static_cast<int>(r));
        ERR_clear_error();
        // TLS may have to read in order to write and the reverse, so both answers mean waiting for
        // the next socket event.
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return Io::WouldBlock;
        return e == SSL_ERROR_ZERO_RETURN ? Io::Closed : Io::Failed;
    }
    if (r == 0) return Io::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Io::WouldBlock;
    return Io::Failed;
}

HttpServer::Impl::Io HttpServer::Impl::readSome(Connection& c, char* buf, std::size_t n, std::size_t& got) {
    long r = c.ssl ? SSL_read(c.ssl.get(), buf, static_cast<int>(n)) : ::recv(c.fd.get(), buf, n, 0);
    return outcome(c, r, got);
}

HttpServer::Impl::Io HttpServer::Impl::writeSome(Connection& c, const char* buf, std::size_t n,
                                                 std::size_t& put) {
    // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which ends the process
    // by default.
    long r =
        c.ssl ? SSL_write(c.ssl.get(), buf, static_cast<int>(n)) : ::send(c.fd.get(), buf, n, MSG_NOSIGNAL);
    return outcome(c, r, put);
}

void HttpServer::Impl::acceptAll(Ms now) {
    while (true) {
        sockaddr_storage sa{};
        socklen_t len = sizeof sa;
        int fd =
            ::accept4(listenFd.get(), reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // The listening socket is level-triggered, so leaving early loses nothing: clients
            // still waiting raise the event again.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop accepting for a moment rather than spin on the socket.
                log.warning("backend: cannot accept a connection (" + std::string(std::strerror(errno)) +
                            "); pausing new connections");
                // While clients wait, a level-triggered socket would wake the loop over and over.
                // It leaves epoll until sweep adds it back, 200 ms later at the earliest.
                epoll_ctl(epollFd.get(), EPOLL_CTL_DEL, listenFd.get(), nullptr);
                acceptPaused = true;
                acceptResumeAt = now + 200;
            }
            return;
        }
        // The descriptor has an owner from here on, so each continue below closes it.
        Fd sock(fd);
        if (static_cast<int>(connections.size()) >= settings.maxConnections) continue; // closed at once
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->id = nextId++;
        c->source = peerAddress(sa);
        if (tlsContext) {
            c->ssl.reset(SSL_new(tlsContext.get()));
            if (!c->ssl || SSL_set_fd(c->ssl.get(), fd) != 1) {
                ERR_clear_error();
                continue;
            }
            SSL_set_accept_state(c->ssl.get());
            // The handshake is part of the head: it must be over within the header deadline.
            c->state = State::Head;
            c->deadline = now + settings.headerTimeoutMs;
        } else {
            c->deadline = now + settings.idleTimeoutMs;
        }
        c->fd = std::move(sock);
        epoll_event ev{};
        // Edge-triggered: a change is reported once, so reads and writes must go on until they
        // would block. Watching both directions from the start saves changing the registration
        // with the state.
        ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        ev.data.u64 = c->id;
        if (epoll_ctl(epollFd.get(), EPOLL_CTL_ADD, fd, &ev) != 0) continue;
        // The pointer moves into the map but the object stays in place, so this reference remains
        // good.
        Connection& ref = *c;
        connections.emplace(c->id, std::move(c));
        // The first SSL_read starts the handshake. It may also close the connection, so ref is not
        // used afterwards.
        if (ref.ssl) readAvailable(ref, now);
    }
}

void HttpServer::Impl::onEvent(Connection& c, std::uint32_t events, Ms now) {
    if (events & EPOLLERR) {
        close(c);
        return;
    }
    std::uint64_t id = c.id;
    // While a request is served or a reply is sent, input stays in the socket, which slows down a
    // client that sends ahead.
    if (c.state != State::Working && c.state != State::Writing) readAvailable(c, now);
    // Reading may have destroyed c, so the id copied beforehand is looked up before c is used
    // again.
    if (!connections.count(id)) return;
    if (!c.out.empty()) flush(c, now);
}

void HttpServer::Impl::readAvailable(Connection& c, Ms now) {
    const std::size_t cap = settings.maxHeadBytes + settings.maxBodyBytes + 64 * 1024;
    char buf[16 * 1024];
    while (true) {
        std::size_t got = 0;
        Io r = readSome(c, buf, sizeof buf, got);
        if (r == Io::WouldBlock) break;
        if (r == Io::Closed) {
            // The end of input is only noted here; parse decides, as the buffer may still hold a
            // complete request.
            c.peerClosed = true;
            break;
        }
        if (r == Io::Failed) {
            close(c);
            return;
        }
        if (c.state == State::Lingering) continue; // late bytes of a refused request
        if (c.state == State::Idle) {
            c.state = State::Head;
            c.deadline = now + settings.headerTimeoutMs;
        }
        c.in.append(buf, got);
        if (c.in.size() > cap) break; // the parser refuses it below
    }
    if (c.state == State::Lingering) {
        if (c.peerClosed) close(c);
        return;
    }
    parse(c, now);
}

void HttpServer::Impl::parse(Connection& c, Ms now) {
    // In the other states buffered input waits, so replies leave in the order of their requests.
    if (c.state != State::Idle && c.state != State::Head && c.state != State::Body) return;
    if (c.in.empty()) {
        if (c.peerClosed) {
            close(c);
            return;
        }
        // During the handshake, reads yield no request bytes. Going to Idle here would replace the
        // handshake deadline with a new one at each event.
        if (c.state == State::Head && c.ssl && !SSL_is_init_finished(c.ssl.get())) return;
        c.state = State::Idle;
        c.deadline = now + settings.idleTimeoutMs;
        return;
    }
    if (c.state == State::Idle) {
        c.state = State::Head;
        c.deadline = now + settings.headerTimeoutMs;
    }
    HttpLimits limits{settings.maxHeadBytes, settings.maxBodyBytes};
    HttpRequest request;
    HttpParse p = parseHttpRequest(c.in, limits, request, c.scanned);
    if (p.status == HttpParse::Bad) {
        // After a malformed request the start of the next one is unknown, so the connection is not
        // kept.
        reply(c, errorReply(p.errorStatus), false, now);
        return;
    }
    if (p.status == HttpParse::Incomplete) {
        // The missing bytes can no longer arrive, so there is nothing to wait for.
        if (c.peerClosed) {
            close(c);
            return;
        }
        if (!p.headDone) {
            c.scanned = c.in.size();
            return;
        }
        // The deadline is set with the change of state, so later body bytes do not extend it.
        if (c.state == State::Head) {
            c.state = State::Body;
            c.deadline = now + settings.bodyTimeoutMs;
        }
        if (p.expectContinue && !c.continueSent) {
            // A client that waits for "100 Continue" before sending its body gets it now.
            c.continueSent = true;
            c.out = "HTTP/1.1 100 Continue\r\n\r\n";
            c.written = 0;
            // flush may destroy c, so c must not be used between here and the return.
            flush(c, now);
        }
        return;
    }
    // Only this request's bytes go. A pipelined one moves to the front and has not been searched
    // yet, hence scanned = 0.
    c.in.erase(0, p.consumed);
    c.scanned = 0;
    c.continueSent = false;
    dispatch(c, std::move(request));
}

void HttpServer::Impl::dispatch(Connection& c, HttpRequest request) {
    c.state = State::Working;
    c.deadline = 0;
    bool hashing = hashesPassword(request);
    // Testing here and raising the counter later needs no lock: only the loop thread raises it,
    // and a job can merely lower it in between.
    if (hashing && queuedHashes.load() >= kMaxQueuedHashes) {
        reply(c, errorReply(503), request.keepAlive, steadyMs());
        return;
    }
    std::string source = callerAddress(request, c.source, settings.trustedProxy);
    // The job owns its request and source and holds no reference to the connection, which may be
    // closed while it runs.
    auto job = [this, id = c.id, source = std::move(source), hashing, request = std::move(request)] {
        HttpReply r;
        // An exception becomes a 500, so the client still gets a reply and the counter below is
        // still lowered.
        try {
            r = routeRequest(service, request, source);
        } catch (const std::exception& e) {
            log.error("backend: request " + request.path + " failed: " + e.what());
            r = errorReply(500);
        }
        if (hashing) --queuedHashes;
        {
            std::lock_guard lock(finishedMutex);
            finished.push_back({id, serialise(r, request.keepAlive), !request.keepAlive});
        }
        // Comes after the push, so the woken loop finds the reply in the queue.
        wake();
    };
    // Password hashing is slow on purpose; with its own pool it cannot occupy the workers that
    // serve other requests.
    if (hashing) {
        ++queuedHashes;
        hashers->post(std::move(job));
    } else {
        workers->post(std::move(job));
    }
}

void HttpServer::Impl::reply(Connection& c, const HttpReply& r, bool keepAlive, Ms now) {
    c.out = serialise(r, keepAlive);
    c.written = 0;
    c.closeAfterWrite = !keepAlive;
    c.state = State::Writing;
    // One deadline covers the whole reply; flush does not extend it as bytes go out.
    c.deadline = now + settings.writeTimeoutMs;
    flush(c, now);
}

// Sends from written onwards until all is out or the socket is full, in which case a later event
// continues through onEvent. It can destroy c on an error or after the last byte, so callers must
// look the id up before using c again.
void HttpServer::Impl::flush(Connection& c, Ms now) {
    while (c.written < c.out.size()) {
        std::size_t put = 0;
        Io r = writeSome(c, c.out.data() + c.written, c.out.size() - c.written, put);
        if (r == Io::WouldBlock) return;
        if (r != Io::Done) {
            close(c);
            return;
        }
        c.written += put;
    }
    c.out.clear();
    c.written = 0;
    if (c.state != State::Writing) return; // a "100 Continue" went out; the body is still coming
    if (c.closeAfterWrite) {
        startLinger(c, now);
        return;
    }
    c.state = State::Idle;
    c.deadline = now + settings.idleTimeoutMs;
    // Bytes that came while the request was served (a pipelined request, or the end of the
    // stream) raised no new event: look at them now.
    std::uint64_t id = c.id;
    parse(c, now);
    if (connections.count(id) && c.state == State::Idle) readAvailable(c, now);
}

void HttpServer::Impl::startLinger(Connection& c, Ms now) {
    // Close the sending side and drop what the client still sends for a moment, so that a
    // refused upload reads the reply instead of a reset connection.
    if (c.ssl) {
        close(c);
        return;
    }
    ::shutdown(c.fd.get(), SHUT_WR);
    c.state = State::Lingering;
    c.deadline = now + kLingerMs;
    c.in.clear();
    readAvailable(c, now);
}

void HttpServer::Impl::takeFinished(Ms now) {
    std::vector<Finished> done;
    {
        std::lock_guard lock(finishedMutex);
        // Swapping keeps the lock short, so jobs can queue more replies while these are sent.
        done.swap(finished);
    }
    for (auto& f : done) {
        auto it = connections.find(f.id);
        if (it == connections.end()) continue; // closed while its request was served
        Connection& c = *it->second;
        c.out = std::move(f.bytes);
        c.written = 0;
        c.closeAfterWrite = f.close;
        c.state = State::Writing;
        c.deadline = now + settings.writeTimeoutMs;
        flush(c, now);
    }
}

void HttpServer::Impl::sweep(Ms now) {
    // Due connections are collected first, because close erases from the map that the first loop
    // walks.
    std::vector<Connection*> due;
    for (auto& [id, c] : connections)
        if (c->deadline && c->deadline <= now) due.push_back(c.get());
    for (Connection* c : due) {
        if (c->state == State::Head || c->state == State::Body) {
            // No HTTP reply can be sent in the middle of a handshake, and a client that sent
            // nothing has no request to answer, so both are just closed. A request that was begun
            // gets 408.
            bool handshaking = c->ssl && !SSL_is_init_finished(c->ssl.get());
            if (handshaking || c->in.empty()) {
                close(*c);
            } else {
                reply(*c, errorReply(408), false, now);
            }
        } else {
            close(*c);
        }
    }
    if (acceptPaused && now >= acceptResumeAt) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kListenId;
        // If this fails, acceptPaused stays set and the next sweep tries again.
        if (epoll_ctl(epollFd.get(), EPOLL_CTL_ADD, listenFd.get(), &ev) == 0) acceptPaused = false;
    }
}

// Destroys c with its TLS state and descriptor. Epoll is told first, while the descriptor is still
// open.
void HttpServer::Impl::close(Connection& c) {
    epoll_ctl(epollFd.get(), EPOLL_CTL_DEL, c.fd.get(), nullptr);
    connections.erase(c.id);
}

bool HttpServer::Impl::loop() {
    workers = std::make_unique<ThreadPool>(static_cast<unsigned>(settings.threads));
    hashers = std::make_unique<ThreadPool>(static_cast<unsigned>(settings.hashThreads));
    std::vector<epoll_event> events(256);
    Ms lastSweep = steadyMs();
    bool ok = true;
    while (!stopping.load()) {
        // The timeout keeps the loop turning when nothing happens, so deadlines are still checked.
        int n = epoll_wait(epollFd.get(), events.data(), static_cast<int>(events.size()),
                           static_cast<int>(kSweepMs));
        // An interrupted wait is no failure: n is -1, the loop over events does nothing, and a due
        // sweep still runs.
        if (n < 0 && errno != EINTR) {
            log.error(std::string("backend: waiting for connections failed: ") + std::strerror(errno));
            ok = false;
            break;
        }
        Ms now = steadyMs();
        for (int i = 0; i < n; ++i) {
            // An earlier event of this batch, such as a finished reply, may have closed the
            // connection; its id is then simply not found.
            std::uint64_t id = events[i].data.u64;
            if (id == kListenId) {
                acceptAll(now);
            } else if (id == kWakeId) {
                std::uint64_t count;
                // The counter is cleared before the queue is emptied, so a reply queued in between
                // causes another wake. In the reverse order that wake could be swallowed and the
                // reply left waiting.
                [[maybe_unused]] auto r = ::read(wakeFd.get(), &count, sizeof count);
                takeFinished(now);
            } else if (auto it = connections.find(id); it != connections.end()) {
                onEvent(*it->second, events[i].events, now);
            }
        }
        if (now - lastSweep >= kSweepMs) {
            sweep(now);
            lastSweep = now;
        }
    }
    // Running requests finish (their writes are durable either way); their replies are dropped.
    workers.reset();
    hashers.reset();
    connections.clear();
    return ok;
}

// Impl keeps references, so it gets the members and not the parameter settings, which has been
// moved from by then.
HttpServer::HttpServer(BackendService& service, HttpSettings settings, Log& log)
    : service_(service), settings_(std::move(settings)), log_(log),
      impl_(std::make_unique<Impl>(service_, settings_, log_)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::bind() {
    if (tls() && !impl_->setUpTls()) {
        log_.error("backend: cannot start the server (check the TLS certificate and key)");
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(settings_.port);
    auto fail = [&] {
        log_.error("backend: cannot listen on " + settings_.address + ":" + std::to_string(settings_.port));
        return false;
    };
    if (getaddrinfo(settings_.address.c_str(), service.c_str(), &hints, &found) != 0 || !found) return fail();
    Fd sock;
    // Takes the first address that can be bound and listened on; a socket that fails is closed at
    // the end of its turn.
    for (addrinfo* a = found; a && sock.get() < 0; a = a->ai_next) {
        Fd s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (s.get() < 0) continue;
        int one = 1;
        // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
        setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // A deep accept queue, so that a burst of players connecting at once is not made to retry.
        if (::bind(s.get(), a->ai_addr, a->ai_addrlen) == 0 && ::listen(s.get(), 4096) == 0)
            sock = std::move(s);
    }
    freeaddrinfo(found);
    if (sock.get() < 0) return fail();
    // Asks the socket for its port, because with a configured port of 0 the system chooses one.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(sock.get(), reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    impl_->listenFd = std::move(sock);
    impl_->epollFd = Fd(epoll_create1(EPOLL_CLOEXEC));
    impl_->wakeFd = Fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (impl_->epollFd.get() < 0 || impl_->wakeFd.get() < 0) return fail();
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenId;
    epoll_ctl(impl_->epollFd.get(), EPOLL_CTL_ADD, impl_->listenFd.get(), &ev);
    ev.data.u64 = kWakeId;
    epoll_ctl(impl_->epollFd.get(), EPOLL_CTL_ADD, impl_->wakeFd.get(), &ev);
    return true;
}

// Blocks until stop is called (true) or waiting for events fails (false). Without a listening
// socket it returns false at once.
bool HttpServer::serve() {
    if (impl_->listenFd.get() < 0) return false;
    return impl_->loop();
}

void HttpServer::stop() {
    // Set before the wake, so the loop sees the flag when it tests its condition. The flag is not
    // cleared here, so a stop before serve makes serve return without serving.
    impl_->stopping.store(true);
    if (impl_->wakeFd.get() >= 0) impl_->wake();
}

} // namespace vl
