#include "server/rooms/ChatService.h"

#include <algorithm>

namespace vl::rooms {

using namespace vl::net;

namespace {

bool printable(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

ChatService::ChatService(Log& log, const ServerLimits& limits, Sender send)
    : log_(log), limits_(limits), send_(std::move(send)) {}

bool ChatService::validUserId(const std::string& id) {
    return !id.empty() && id.size() <= limit::kName && id.find(':') == std::string::npos && printable(id);
}

bool ChatService::validChannel(const std::string& name) {
    // Names with ':' are private channels, which exist only between their two users.
    return !name.empty() && name.size() <= limit::kName && name.find(':') == std::string::npos &&
           printable(name);
}

bool ChatService::hello(Peer& peer, const ChatHello& m) {
    if (!validUserId(m.userId)) {
        send_(peer.id,
              OpFailed{Op::Chat, NetError::InvalidRequest, "user ids are 1 to 64 characters without ':'"});
        return false;
    }
    if (auth_ && !auth_(m.userId, m.token)) {
        send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "user id not accepted"});
        return false;
    }
    if (users_.count(m.userId)) {
        send_(peer.id, OpFailed{Op::Chat, NetError::UserIdTaken, "user id already online"});
        return false;
    }
    peer.kind = PeerKind::Chat;
    peer.userId = m.userId;
    peer.appVersion = m.appVersion;
    users_[m.userId] = &peer;
    send_(peer.id, ChatWelcome{m.userId});
    return true;
}

void ChatService::handle(Peer& peer, Message& m) {
    std::visit(
        [&](auto& msg) {
            using T = std::decay_t<decltype(msg)>;
            if constexpr (std::is_same_v<T, ChatSubscribe>)
                subscribe(peer, msg);
            else if constexpr (std::is_same_v<T, ChatUnsubscribe>)
                unsubscribe(peer, msg.channels);
            else if constexpr (std::is_same_v<T, ChatPublish>)
                publish(peer, msg);
            else if constexpr (std::is_same_v<T, ChatPrivate>)
                sendPrivate(peer, msg);
            else if constexpr (std::is_same_v<T, ChatAddFriends>)
                addFriends(peer, msg.users);
            else if constexpr (std::is_same_v<T, ChatRemoveFriends>)
                removeFriends(peer, msg.users);
            else if constexpr (std::is_same_v<T, ChatSetStatus>)
                setStatus(peer, msg);
            else if constexpr (std::is_same_v<T, ChatSetProperties>)
                setProperties(peer, msg);
        },
        m);
}

void ChatService::subscribe(Peer& peer, const ChatSubscribe& m) {
    for (const auto& name : m.channels) {
        if (!validChannel(name)) {
            send_(peer.id, OpFailed{Op::Chat, NetError::InvalidRequest, "invalid channel name"});
            continue;
        }
        if (!peer.channels.count(name) && peer.channels.size() >= limits_.chatChannelsPerUser) {
            send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "too many channels"});
            continue;
        }
        bool fresh = peer.channels.insert(name).second;
        auto& members = subscribers_[name];
        if (fresh) {
            Message joined = ChatUserJoined{name, peer.userId};
            for (PeerId p : members)
                send_(p, joined);
        }
        members.insert(peer.id);
        ChatSubscribed reply{name, {}, {}, channels_[name].properties};
        if (auto it = history_.find(name); it != history_.end()) {
            const auto& lines = it->second;
            if (m.lastMessageId >= 0) {
                for (const auto& line : lines)
                    if (line.id > m.lastMessageId) reply.history.push_back(line);
            } else if (m.history > 0) {
                std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(m.history), lines.size());
                reply.history.assign(lines.end() - static_cast<std::ptrdiff_t>(n), lines.end());
            }
        }
        for (const auto& [user, p] : users_)
            if (members.count(p->id)) reply.users.push_back(user);
        send_(peer.id, reply);
    }
}

void ChatService::unsubscribe(Peer& peer, const std::vector<std::string>& channels) {
    for (const auto& name : channels) {
        if (!peer.channels.erase(name)) continue;
        dropSubscriber(name, peer.id, peer.userId);
        send_(peer.id, ChatUnsubscribed{name});
    }
}

void ChatService::dropSubscriber(const std::string& channel, PeerId peer, const std::string& userId) {
    auto it = subscribers_.find(channel);
    if (it == subscribers_.end()) return;
    it->second.erase(peer);
    if (auto state = channels_.find(channel); state != channels_.end()) state->second.users.erase(userId);
    Message left = ChatUserLeft{channel, userId};
    for (PeerId p : it->second)
        send_(p, left);
    // A channel nobody listens to is forgotten with its history, so memory stays bounded by
    // the subscriptions that exist.
    if (it->second.empty()) {
        subscribers_.erase(it);
        history_.erase(channel);
        channels_.erase(channel);
    }
}

void ChatService::publish(Peer& peer, const ChatPublish& m) {
    if (!peer.channels.count(m.channel)) {
        send_(peer.id,
              OpFailed{Op::Chat, NetError::NotAllowed, "publish to a channel you are not subscribed to"});
        return;
    }
    ChatLine line{peer.userId, m.text, ++channels_[m.channel].lastId};
    auto& h = history_[m.channel];
    h.push_back(line);
    while (h.size() > limits_.chatHistoryPerChannel)
        h.pop_front();
    Message out = ChatMessage{m.channel, line};
    for (PeerId p : subscribers_[m.channel])
        send_(p, out);
}

void ChatService::sendPrivate(Peer& peer, const ChatPrivate& m) {
    if (!validUserId(m.to)) {
        send_(peer.id, OpFailed{Op::Chat, NetError::InvalidRequest, "invalid user id"});
        return;
    }
    Message out = ChatPrivateMessage{peer.userId, m.to, m.text};
    send_(peer.id, out);
    if (m.to != peer.userId)
        if (auto it = users_.find(m.to); it != users_.end()) send_(it->second->id, out);
}

ChatFriendStatus ChatService::statusOf(const std::string& userId) const {
    ChatFriendStatus s{userId, 0, false, {}};
    auto it = users_.find(userId);
    // Invisible users look offline to their friends.
    if (it == users_.end() || it->second->status == 1) return s;
    s.status = it->second->status;
    s.hasMessage = it->second->hasStatusMessage;
    s.message = it->second->statusMessage;
    return s;
}

void ChatService::addFriends(Peer& peer, const std::vector<std::string>& users) {
    for (const auto& u : users) {
        if (!validUserId(u) || u == peer.userId) continue;
        if (!peer.friends.count(u) && peer.friends.size() >= limits_.chatFriendsPerUser) {
            send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "too many friends"});
            break;
        }
        peer.friends.insert(u);
        watchers_[u].insert(peer.userId);
        send_(peer.id, statusOf(u));
    }
}

void ChatService::removeFriends(Peer& peer, const std::vector<std::string>& users) {
    for (const auto& u : users) {
        if (!peer.friends.erase(u)) continue;
        if (auto it = watchers_.find(u); it != watchers_.end()) {
            it->second.erase(peer.userId);
            if (it->second.empty()) watchers_.erase(it);
        }
    }
}

void ChatService::setStatus(Peer& peer, const ChatSetStatus& m) {
    peer.status = m.status;
    peer.hasStatusMessage = m.hasMessage;
    peer.statusMessage = m.hasMessage ? m.message : std::vector<std::string>();
    pushStatus(peer.userId);
}

void ChatService::setProperties(Peer& peer, const ChatSetProperties& m) {
    if (!peer.channels.count(m.channel)) {
        send_(peer.id,
              OpFailed{Op::Chat, NetError::NotAllowed, "properties of a channel you are not subscribed to"});
        return;
    }
    // A user sets the channel's properties or its own, never another user's.
    if (!m.user.empty() && m.user != peer.userId) {
        send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "properties of another user"});
        return;
    }
    auto& state = channels_[m.channel];
    Properties& target = m.user.empty() ? state.properties : state.users[m.user];
    Properties merged = target;
    for (const auto& [k, v] : m.properties)
        merged[k] = v;
    if (merged.size() > limits_.maxPropertiesPerEntity) {
        send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "too many properties"});
        return;
    }
    target = std::move(merged);
    Message out = ChatPropertiesChanged{m.channel, m.user, peer.userId, m.properties};
    for (PeerId p : subscribers_[m.channel])
        send_(p, out);
}

void ChatService::pushStatus(const std::string& userId) {
    auto it = watchers_.find(userId);
    if (it == watchers_.end()) return;
    Message out = statusOf(userId);
    for (const auto& w : it->second)
        if (auto u = users_.find(w); u != users_.end()) send_(u->second->id, out);
}

void ChatService::left(Peer& peer) {
    if (peer.kind != PeerKind::Chat) return;
    for (const auto& c : peer.channels)
        dropSubscriber(c, peer.id, peer.userId);
    removeFriends(peer, std::vector<std::string>(peer.friends.begin(), peer.friends.end()));
    if (auto it = users_.find(peer.userId); it != users_.end() && it->second == &peer) users_.erase(it);
    pushStatus(peer.userId);
    peer.kind = PeerKind::Unknown;
}

} // namespace vl::rooms
