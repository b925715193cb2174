#pragma once
// The chat client: connects with a user id to the room server's chat, subscribes to channels
// (with the last N messages as history), publishes, sends private messages and follows
// friends' status. Single-threaded like NetClient: call service() once a frame; listeners run
// inside it.
#include "engine/base/Log.h"
#include "engine/net/ClientSession.h"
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
    // The id of the newest line from the server (0: none); pass it to subscribe() to get only
    // the lines missed since.
    std::int32_t lastMessageId = 0;
    std::vector<std::string> users; // subscribers as last told (public channels)
    Properties properties;
    std::map<std::string, Properties> userProperties;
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
    // A status message is a list of texts (empty without one).
    virtual void onStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                const std::vector<std::string>& /*message*/) {}
    // After onSubscribed for a public channel: who is in it and its properties.
    virtual void onSubscribedWithUsers(const std::string& /*channel*/,
                                       const std::vector<std::string>& /*users*/,
                                       const Properties& /*properties*/) {}
    virtual void onChannelPropertiesChanged(const std::string& /*channel*/, const std::string& /*sender*/,
                                            const Properties& /*changed*/) {}
    virtual void onUserPropertiesChanged(const std::string& /*channel*/, const std::string& /*user*/,
                                         const std::string& /*sender*/, const Properties& /*changed*/) {}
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

    // History: the last `history` lines, or, with lastMessageId >= 0, every line the server
    // still keeps after that id (see ChatChannel::lastMessageId).
    bool subscribe(const std::vector<std::string>& channels, int history = 0, int lastMessageId = -1);
    bool unsubscribe(const std::vector<std::string>& channels);
    // Echoed back to the sender like to everyone else in the channel.
    bool publish(const std::string& channel, const std::string& text);
    bool sendPrivate(const std::string& user, const std::string& text);
    bool addFriends(const std::vector<std::string>& users);
    bool removeFriends(const std::vector<std::string>& users);
    bool setStatus(int status, std::optional<std::vector<std::string>> message = std::nullopt);
    bool setStatus(int status, const std::string& message) {
        return setStatus(status, std::vector<std::string>{message});
    }
    // Merged into the channel's properties, or into this user's in the channel; everyone in
    // the channel (this client too) hears of the change.
    bool setChannelProperties(const std::string& channel, const Properties& properties);
    bool setUserProperties(const std::string& channel, const Properties& properties);
    // A line shown in a channel here only (never sent); false when the channel is unknown.
    bool addLocalMessage(const std::string& channel, const std::string& sender, const std::string& text);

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
    void append(ChatChannel& c, const std::string& sender, const std::string& text);
    bool validText(const std::string& text) const;
    template <class F> void notify(F&& f);

    Log& log_;
    Clock clock_;
    ChatSettings settings_;
    LinkFactory linkFactory_;
    ClientSession session_;
    ClientSession::Handlers hooks_;
    ChatState state_ = ChatState::Disconnected;
    std::string userId_, token_;
    std::map<std::string, ChatChannel> channels_;
    std::vector<ChatListener*> listeners_; // not owned
    double nextPing_ = 0;
};

} // namespace vl::net
