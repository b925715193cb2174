#pragma once
// The chat client: connects with a user id to the room server's chat, subscribes to channels
// (with the last N messages as history), publishes, sends private messages and follows
// friends' status. Single-threaded like NetClient: call service() once a frame; listeners run
// inside it.
#include "engine/base/Log.h"
#include "engine/net/Link.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vl::net {

enum class ChatStatus : int {
    Offline = 0,
    Invisible = 1,
    Online = 2,
    Away = 3,
    DoNotDisturb = 4,
    LookingForGroup = 5,
    Playing = 6,
};

struct ChatSettings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 5056;
    std::string appVersion = "1";
    double timeout = 10.0;
    std::size_t messagesPerChannel = 100; // kept locally per channel
};

enum class ChatState : std::uint8_t { Disconnected, Connecting, Connected };
const char* chatStateName(ChatState s);

// One channel's messages as this client has seen them.
struct ChatChannel {
    std::string name;
    bool isPrivate = false;
    std::vector<std::string> senders;
    std::vector<std::string> messages;
    // "sender: message" lines, one per message.
    std::string toText() const;
    void clear();
};

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void onConnected() {}
    virtual void onDisconnected(DisconnectCause /*cause*/) {}
    virtual void onSubscribed(const std::vector<std::string>& /*channels*/,
                              const std::vector<bool>& /*results*/) {}
    virtual void onUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void onMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                            const std::vector<std::string>& /*messages*/) {}
    virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                  const std::string& /*channelName*/) {}
    virtual void onStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                const std::string& /*message*/) {}
    virtual void onUserSubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
    virtual void onUserUnsubscribed(const std::string& /*channel*/, const std::string& /*user*/) {}
    virtual void onError(NetError /*code*/, const std::string& /*message*/) {}
};

class ChatClient {
public:
    using Clock = std::function<double()>;

    ChatClient(Log& log, Clock clock);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    ChatSettings& settings() { return settings_; }
    void setLinkFactory(LinkFactory factory) { linkFactory_ = std::move(factory); }

    // User ids are 1 to 64 characters and may not contain ':'. The token is the player's session
    // token from the backend: a server that checks sessions ignores the id asked for and welcomes
    // the client as its account's uid, which userId() then returns. A server that does not check
    // accepts any id that is not online.
    bool connect(const std::string& userId, const std::string& token = {});
    void disconnect();
    void service();
    ChatState state() const { return state_; }
    bool isConnected() const { return state_ == ChatState::Connected; }
    const std::string& userId() const { return userId_; }

    bool subscribe(const std::vector<std::string>& channels, int history = 0);
    bool unsubscribe(const std::vector<std::string>& channels);
    // Echoed back to the sender like to everyone else in the channel.
    bool publish(const std::string& channel, const std::string& text);
    bool sendPrivate(const std::string& user, const std::string& text);
    bool addFriends(const std::vector<std::string>& users);
    bool removeFriends(const std::vector<std::string>& users);
    bool setStatus(int status, std::optional<std::string> message = std::nullopt);

    // Private channels are named "<own id>:<partner id>".
    std::string privateChannelName(const std::string& user) const { return userId_ + ":" + user; }
    const ChatChannel* channel(const std::string& name) const;
    bool clearChannel(const std::string& name);
    bool removePrivateChannel(const std::string& name);
    std::vector<std::string> channelNames() const;

    void addListener(ChatListener& listener);
    void removeListener(ChatListener& listener);

private:
    void send(const Message& m);
    void handle(Message& m);
    void lost(DisconnectCause cause);
    void append(ChatChannel& c, const std::string& sender, const std::string& text);
    bool validText(const std::string& text) const;
    template <class F> void notify(F&& f);

    Log& log_;
    Clock clock_;
    ChatSettings settings_;
    LinkFactory linkFactory_;
    std::unique_ptr<ClientLink> link_;
    ChatState state_ = ChatState::Disconnected;
    std::string userId_, token_;
    std::map<std::string, ChatChannel> channels_;
    std::vector<ChatListener*> listeners_; // not owned
    std::vector<LinkEvent> events_;
    double lastHeard_ = 0, nextPing_ = 0;
    std::optional<DisconnectCause> kickCause_, pendingNotice_;
};

} // namespace vl::net
