/*
 * Runs the chat connection and mirrors what the server reports into local channels, telling
 * listeners of each change. Requests are checked here and sent, but most local state changes only
 * when the server's answer arrives through service() and reaches handle(). Connecting takes two
 * stages: the link opens and a hello goes out, then the server's welcome makes the client
 * connected.
 */
#include "engine/net/ChatClient.h"

#include "engine/net/EnetClientLink.h"

#include <algorithm>

namespace vl::net {

// The return after the switch covers a value outside the enumerators.
const char* chatStateName(ChatState s) {
    switch (s) {
    case ChatState::Disconnected:
        return "Disconnected";
    case ChatState::Connecting:
        return "Connecting";
    case ChatState::Connected:
        return "Connected";
    }
    return "Unknown";
}

// Relies on senders and messages having equal length. Newlines go between lines only, so the last
// line has none after it.
std::string ChatChannel::toText() const {
    std::string out;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i) out += '\n';
        out += senders[i] + ": " + messages[i];
    }
    return out;
}

// lastMessageId stays, so subscribing again with it does not bring the cleared lines back.
void ChatChannel::clear() {
    senders.clear();
    messages.clear();
}

ChatClient::ChatClient(Log& log, Clock clock)
    : log_(log), clock_(std::move(clock)), session_(log, "chat client") {
    // An open link is not yet Connected: that waits for the ChatWelcome answering this hello.
    hooks_.connected = [this] { send(ChatHello{settings_.appVersion, userId_, token_}); };
    hooks_.message = [this](Message& m) { handle(m); };
    hooks_.closed = [this](DisconnectCause cause) {
        // Set before the listeners run, so they already see the client as disconnected.
        state_ = ChatState::Disconnected;
        notify([&](ChatListener& l) { l.onDisconnected(cause); });
    };
}

ChatClient::~ChatClient() = default;

bool ChatClient::connect(const std::string& userId, const std::string& token) {
    if (state_ != ChatState::Disconnected) return false;
    // A ':' is refused because it separates the two ids in a private channel's name.
    if (userId.empty() || userId.size() > limit::kName || userId.find(':') != std::string::npos) {
        log_.error("chat client: invalid user id '" + userId + "'");
        return false;
    }
    if (!linkFactory_) linkFactory_ = enetLinkFactory();
    userId_ = userId;
    token_ = token;
    if (!session_.open(linkFactory_, ServerEndpoint{settings_.address, settings_.port}, clock_()))
        return false;
    // Channels outlive a disconnect and can be read until the next successful open. To resume a
    // history, take lastMessageId before connecting again.
    channels_.clear();
    state_ = ChatState::Connecting;
    nextPing_ = 0;
    return true;
}

void ChatClient::disconnect() {
    if (!session_.isOpen()) return;
    session_.closeByRequest();
    state_ = ChatState::Disconnected;
}

// Listeners may add or remove listeners while being called. The loop walks a copy, and the second
// lookup skips one removed meanwhile, which may no longer exist; one added meanwhile hears from
// the next event on.
template <class F> void ChatClient::notify(F&& f) {
    auto snapshot = listeners_;
    for (ChatListener* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(*l);
}

void ChatClient::addListener(ChatListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void ChatClient::removeListener(ChatListener& listener) {
    std::erase(listeners_, &listener);
}

void ChatClient::send(const Message& m) {
    session_.send(m);
}

void ChatClient::service() {
    double now = clock_();
    // The hooks run inside poll, so state_ may have changed by the time the ping check below reads
    // it.
    if (!session_.poll(now, settings_.timeout, hooks_)) return;
    if (state_ == ChatState::Connected && now >= nextPing_) {
        session_.send(Ping{now}, Delivery::Unreliable);
        // Counted from now, so a long pause brings no burst: with a ping due at 11.0 and service()
        // called at 13.5, one goes out and the next is due at 14.5.
        nextPing_ = now + 1.0;
    }
    session_.link()->flush();
}

// The only place lines are added, keeping both lists in step. One line comes in, so dropping one
// is enough: at a limit of 100, the 101st pushes out the oldest. A limit of 0 keeps none.
void ChatClient::append(ChatChannel& c, const std::string& sender, const std::string& text) {
    c.senders.push_back(sender);
    c.messages.push_back(text);
    if (c.messages.size() > settings_.messagesPerChannel) {
        c.senders.erase(c.senders.begin());
        c.messages.erase(c.messages.begin());
    }
}

void ChatClient::handle(Message& m) {
    if (auto* w = std::get_if<ChatWelcome>(&m)) {
        // A server that checks sessions names the account's uid: that is who this client is.
        if (!w->userId.empty()) userId_ = w->userId;
        // Set before notifying, so onConnected can already subscribe or publish.
        state_ = ChatState::Connected;
        notify([](ChatListener& l) { l.onConnected(); });
    } else if (auto* s = std::get_if<ChatSubscribed>(&m)) {
        // Creates the channel the first time; a repeated subscription keeps its messages and
        // replaces its users and properties.
        auto& c = channels_[s->channel];
        c.name = s->channel;
        c.users = s->users;
        c.properties = s->properties;
        // Subscribing again (with a last message id) brings only lines not seen yet.
        std::vector<std::string> senders, texts;
        for (auto& line : s->history) {
            if (line.id != 0 && line.id <= c.lastMessageId) continue;
            c.lastMessageId = std::max(c.lastMessageId, line.id);
            append(c, line.sender, line.text);
            senders.push_back(line.sender), texts.push_back(line.text);
        }
        notify([&](ChatListener& l) { l.onSubscribed({s->channel}, {true}); });
        notify([&](ChatListener& l) { l.onSubscribedWithUsers(s->channel, s->users, s->properties); });
        // Carries every new line, including those append() has already dropped for the limit.
        if (!texts.empty()) notify([&](ChatListener& l) { l.onMessages(s->channel, senders, texts); });
    } else if (auto* u = std::get_if<ChatUnsubscribed>(&m)) {
        // Erased first, so channel() gives null inside onUnsubscribed.
        channels_.erase(u->channel);
        notify([&](ChatListener& l) { l.onUnsubscribed({u->channel}); });
    } else if (auto* cm = std::get_if<ChatMessage>(&m)) {
        auto it = channels_.find(cm->channel);
        // A line for a channel not held here is dropped without an event.
        if (it == channels_.end()) return;
        it->second.lastMessageId = std::max(it->second.lastMessageId, cm->line.id);
        append(it->second, cm->line.sender, cm->line.text);
        notify([&](ChatListener& l) { l.onMessages(cm->channel, {cm->line.sender}, {cm->line.text}); });
    } else if (auto* pm = std::get_if<ChatPrivateMessage>(&m)) {
        // The partner is whichever end is not this client, so both directions share one channel:
        // for "ann", messages to and from "bob" land in "ann:bob".
        const std::string& partner = pm->from == userId_ ? pm->to : pm->from;
        std::string name = privateChannelName(partner);
        auto& c = channels_[name];
        c.name = name;
        c.isPrivate = true;
        append(c, pm->from, pm->text);
        notify([&](ChatListener& l) { l.onPrivateMessage(pm->from, pm->text, name); });
    } else if (auto* fs = std::get_if<ChatFriendStatus>(&m)) {
        notify([&](ChatListener& l) { l.onStatusUpdate(fs->user, fs->status, fs->hasMessage, fs->message); });
    } else if (auto* j = std::get_if<ChatUserJoined>(&m)) {
        if (auto it = channels_.find(j->channel); it != channels_.end()) it->second.users.push_back(j->user);
        notify([&](ChatListener& l) { l.onUserSubscribed(j->channel, j->user); });
    } else if (auto* u2 = std::get_if<ChatUserLeft>(&m)) {
        if (auto it = channels_.find(u2->channel); it != channels_.end()) {
            std::erase(it->second.users, u2->user);
            // A user who joins again starts without the old properties here.
            it->second.userProperties.erase(u2->user);
        }
        notify([&](ChatListener& l) { l.onUserUnsubscribed(u2->channel, u2->user); });
    } else if (auto* pc = std::get_if<ChatPropertiesChanged>(&m)) {
        auto it = channels_.find(pc->channel);
        if (it == channels_.end()) return;
        // An empty user means the channel itself. Only the keys sent are overwritten: {a:1, b:2}
        // with {b:3} gives {a:1, b:3}.
        Properties& target = pc->user.empty() ? it->second.properties : it->second.userProperties[pc->user];
        for (const auto& [k, v] : pc->properties)
            target[k] = v;
        if (pc->user.empty())
            notify([&](ChatListener& l) {
                l.onChannelPropertiesChanged(pc->channel, pc->sender, pc->properties);
            });
        else
            notify([&](ChatListener& l) {
                l.onUserPropertiesChanged(pc->channel, pc->user, pc->sender, pc->properties);
            });
    } else if (auto* f = std::get_if<OpFailed>(&m)) {
        // Refusals arrive here later, so true from a request method means only that it was sent.
        log_.warning("chat client: the server refused a request: " + f->message);
        notify([&](ChatListener& l) { l.onError(f->code, f->message); });
    } else if (auto* k = std::get_if<Kicked>(&m)) {
        // Only the cause is noted; state_ changes when the closed hook runs.
        session_.noteKick(k->cause);
        log_.warning("chat client: the server is closing the connection: " + k->message);
    } else if (!std::holds_alternative<Pong>(m)) {
        log_.warning(std::string("chat client: unexpected ") + messageName(m) + " dropped");
    }
}

// The limit counts bytes, not characters; empty text passes.
bool ChatClient::validText(const std::string& text) const {
    if (text.size() > limit::kChatText) {
        log_.error("chat client: message longer than " + std::to_string(limit::kChatText) + " bytes");
        return false;
    }
    return true;
}

// One invalid name refuses the whole list, and nothing is sent. The channels appear locally once
// ChatSubscribed arrives.
bool ChatClient::subscribe(const std::vector<std::string>& channels, int history, int lastMessageId) {
    if (!isConnected() || channels.empty() || channels.size() > limit::kProperties) return false;
    for (const auto& c : channels)
        if (c.empty() || c.size() > limit::kName || c.find(':') != std::string::npos) {
            log_.error("chat client: invalid channel name '" + c + "'");
            return false;
        }
    send(ChatSubscribe{channels, history, lastMessageId < 0 ? -1 : lastMessageId});
    return true;
}

// The local channels stay until the server confirms.
bool ChatClient::unsubscribe(const std::vector<std::string>& channels) {
    if (!isConnected() || channels.empty() || channels.size() > limit::kProperties) return false;
    send(ChatUnsubscribe{channels});
    return true;
}

// Needs a channel already held here. The line is not added now; it appears when the server echoes
// it.
bool ChatClient::publish(const std::string& channel, const std::string& text) {
    if (!isConnected() || !channels_.count(channel) || !validText(text)) return false;
    send(ChatPublish{channel, text});
    return true;
}

bool ChatClient::sendPrivate(const std::string& user, const std::string& text) {
    if (!isConnected() || user.empty() || user.size() > limit::kName || !validText(text)) return false;
    send(ChatPrivate{user, text});
    return true;
}

bool ChatClient::addFriends(const std::vector<std::string>& users) {
    if (!isConnected() || users.empty() || users.size() > limit::kProperties) return false;
    send(ChatAddFriends{users});
    return true;
}

bool ChatClient::removeFriends(const std::vector<std::string>& users) {
    if (!isConnected() || users.empty() || users.size() > limit::kProperties) return false;
    send(ChatRemoveFriends{users});
    return true;
}

// No message and an empty list differ: the first is sent with the has-message flag false, the
// second with it true. One text that is too long refuses the whole change.
bool ChatClient::setStatus(int status, std::optional<std::vector<std::string>> message) {
    if (!isConnected()) return false;
    if (message) {
        if (message->size() > limit::kValues) return false;
        for (const auto& text : *message)
            if (!validText(text)) return false;
    }
    send(ChatSetStatus{status, message.has_value(), message.value_or(std::vector<std::string>{})});
    return true;
}

bool ChatClient::setChannelProperties(const std::string& channel, const Properties& properties) {
    if (!isConnected() || !channels_.count(channel) || properties.size() > limit::kProperties) return false;
    // The empty user addresses the channel itself. The local copy changes when
    // ChatPropertiesChanged comes back.
    send(ChatSetProperties{channel, {}, properties});
    return true;
}

bool ChatClient::setUserProperties(const std::string& channel, const Properties& properties) {
    if (!isConnected() || !channels_.count(channel) || properties.size() > limit::kProperties) return false;
    send(ChatSetProperties{channel, userId_, properties});
    return true;
}

// Raises no event and leaves lastMessageId alone, but the line counts toward the channel's limit
// and can push out the oldest.
bool ChatClient::addLocalMessage(const std::string& channel, const std::string& sender,
                                 const std::string& text) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return false;
    append(it->second, sender, text);
    return true;
}

// The pointer stays valid while other channels come and go, but ends when this one is removed or a
// new connection clears them all.
const ChatChannel* ChatClient::channel(const std::string& name) const {
    auto it = channels_.find(name);
    return it == channels_.end() ? nullptr : &it->second;
}

bool ChatClient::clearChannel(const std::string& name) {
    auto it = channels_.find(name);
    if (it == channels_.end()) return false;
    it->second.clear();
    return true;
}

// Refuses public channels, which go through unsubscribe(). A later private message with the same
// partner creates the channel anew.
bool ChatClient::removePrivateChannel(const std::string& name) {
    auto it = channels_.find(name);
    if (it == channels_.end() || !it->second.isPrivate) return false;
    channels_.erase(it);
    return true;
}

// Sorted by name, with public and private channels mixed.
std::vector<std::string> ChatClient::channelNames() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : channels_)
        out.push_back(n);
    return out;
}

} // namespace vl::net
