/*
 * Keeps the chat state of connected peers in memory and answers through send_. A peer enters by
 * hello(), at once or after poll() brings a verdict; both ways end in welcome(), which enters it
 * in users_. From then on handle() passes its messages to the matching on() overload, until left()
 * undoes what the peer took part in. Subscriptions are held in both peer.channels and
 * subscribers_, friendships in both peer.friends and watchers_, and the two sides of each pair
 * must change together.
 */
#include "server/rooms/ChatService.h"

#include <algorithm>

namespace vl::rooms {

using namespace vl::net;

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be negative and
// count as a control character.
bool printable(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

ChatService::ChatService(Log& log, const ServerLimits& limits, MemoryBudget& budget, Sender send, Finder find)
    : log_(log), limits_(limits), budget_(budget), send_(std::move(send)), find_(std::move(find)) {}

bool ChatService::validUserId(const std::string& id) {
    return !id.empty() && id.size() <= limit::kName && id.find(':') == std::string::npos && printable(id);
}

bool ChatService::validChannel(const std::string& name) {
    // Names with ':' are private channels, which exist only between their two users.
    return !name.empty() && name.size() <= limit::kName && name.find(':') == std::string::npos &&
           printable(name);
}

bool ChatService::hello(Peer& peer, const ChatHello& m) {
    if (!verifier_) {
        if (validUserId(m.userId)) return welcome(peer, m.userId, m.appVersion);
        send_(peer.id,
              OpFailed{Op::Chat, NetError::InvalidRequest, "user ids are 1 to 64 characters without ':'"});
        return false;
    }
    if (m.token.empty()) {
        send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "this server needs a session token"});
        return false;
    }
    std::uint64_t ticket = nextTicket_++;
    // The size test comes first, so at the limit the verifier is not asked at all. A refused check
    // leaves only a gap in the ticket numbers.
    if (pending_.size() >= limits_.maxPendingSessionChecks || !verifier_->verify(ticket, m.token)) {
        log_.warning("rooms server: peer " + std::to_string(peer.id) +
                     ": chat refused, too many session checks");
        send_(peer.id, OpFailed{Op::Chat, NetError::ServerFull, "the server is busy; try again"});
        return false;
    }
    // Holds the peer's id, not a pointer, because the peer may be gone when the verdict comes.
    // Returning true here means "stay connected"; the welcome follows from poll().
    pending_[ticket] = PendingHello{peer.id, m.appVersion};
    peer.helloPending = true;
    return true;
}

std::vector<PeerId> ChatService::poll() {
    std::vector<PeerId> refused;
    if (!verifier_) return refused;
    verdicts_.clear();
    verifier_->poll(verdicts_);
    for (auto& v : verdicts_) {
        auto it = pending_.find(v.ticket);
        // A verdict whose ticket is not waiting is ignored; erasing the entry below means each
        // ticket is acted on once.
        if (it == pending_.end()) continue;
        PendingHello hello = std::move(it->second);
        pending_.erase(it);
        Peer* peer = find_(hello.peer);
        if (!peer || peer->closing || !peer->helloPending) continue; // gone while it was checked
        peer->helloPending = false;
        std::string who = "rooms server: peer " + std::to_string(peer->id) + ": ";
        // A uid from the session service must pass the same rule as a claimed id: one containing
        // ':' is refused although its session was accepted.
        if (v.outcome == SessionVerdict::Outcome::Accepted && !validUserId(v.user.uid)) {
            log_.error(who + "the session service named a uid that cannot be a chat user id");
            send_(peer->id, OpFailed{Op::Chat, NetError::NotAllowed, "this account cannot chat"});
            refused.push_back(peer->id);
        } else if (v.outcome == SessionVerdict::Outcome::Accepted) {
            // An accepted session can still fail here, when the same user id is already online.
            if (!welcome(*peer, v.user.uid, hello.appVersion)) refused.push_back(peer->id);
        } else if (v.outcome == SessionVerdict::Outcome::Refused) {
            log_.warning(who + "chat session refused: " + v.reason);
            send_(peer->id, OpFailed{Op::Chat, NetError::NotAllowed, "session not accepted: " + v.reason});
            refused.push_back(peer->id);
        } else {
            log_.error(who + "chat session could not be checked: " + v.reason);
            send_(peer->id,
                  OpFailed{Op::Chat, NetError::ServerFull, "sessions cannot be checked now; try again"});
            refused.push_back(peer->id);
        }
    }
    return refused;
}

bool ChatService::welcome(Peer& peer, const std::string& userId, const std::string& appVersion) {
    // The connection that is already online keeps the id; the newcomer is turned away.
    if (users_.count(userId)) {
        send_(peer.id, OpFailed{Op::Chat, NetError::UserIdTaken, "user id already online"});
        return false;
    }
    peer.kind = PeerKind::Chat;
    peer.userId = userId;
    peer.appVersion = appVersion;
    // A raw pointer is stored, so left() must run before the Peer is destroyed or moved.
    users_[userId] = &peer;
    send_(peer.id, ChatWelcome{userId});
    return true;
}

void ChatService::handle(Peer& peer, Message& m) {
    // For a chat message the exact non-template on() wins over the empty template, which swallows
    // every other message type.
    std::visit([&](auto& msg) { on(peer, msg); }, m);
}

// One line per message a chat peer may send; the server lets only these through.
// clang-format off
void ChatService::on(Peer& peer, ChatSubscribe& m) { subscribe(peer, m); }
void ChatService::on(Peer& peer, ChatUnsubscribe& m) { unsubscribe(peer, m.channels); }
void ChatService::on(Peer& peer, ChatPublish& m) { publish(peer, m); }
void ChatService::on(Peer& peer, ChatPrivate& m) { sendPrivate(peer, m); }
void ChatService::on(Peer& peer, ChatAddFriends& m) { addFriends(peer, m.users); }
void ChatService::on(Peer& peer, ChatRemoveFriends& m) { removeFriends(peer, m.users); }
void ChatService::on(Peer& peer, ChatSetStatus& m) { setStatus(peer, m); }
void ChatService::on(Peer& peer, ChatSetProperties& m) { setProperties(peer, m); }
// clang-format on

void ChatService::subscribe(Peer& peer, const ChatSubscribe& m) {
    // Each name is answered on its own, so one bad name does not stop the others in the request.
    for (const auto& name : m.channels) {
        if (!validChannel(name)) {
            send_(peer.id, OpFailed{Op::Chat, NetError::InvalidRequest, "invalid channel name"});
            continue;
        }
        // Testing membership first lets a peer at its limit subscribe again to a channel it
        // already has, which sends it a new ChatSubscribed reply without announcing it twice.
        if (!peer.channels.count(name) && peer.channels.size() >= limits_.chatChannelsPerUser) {
            send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "too many channels"});
            continue;
        }
        bool fresh = peer.channels.insert(name).second;
        auto& members = subscribers_[name];
        // Announced before the peer is inserted, so the newcomer gets the reply below but not its
        // own join.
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
                // Capped by what is held: asking for 10 of 3 lines gives all 3, asking for 2 gives
                // the newest 2, oldest first.
                std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(m.history), lines.size());
                reply.history.assign(lines.end() - static_cast<std::ptrdiff_t>(n), lines.end());
            }
        }
        // Members are known only by peer id, so the names come from users_. The list is in user id
        // order and includes the subscriber itself.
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

// Leaves peer.channels to the caller: left() walks that set while calling this, and erasing from
// it here would break the walk.
void ChatService::dropSubscriber(const std::string& channel, PeerId peer, const std::string& userId) {
    auto it = subscribers_.find(channel);
    if (it == subscribers_.end()) return;
    // Erased before the notice goes out, so the leaving peer does not receive it.
    it->second.erase(peer);
    if (auto state = channels_.find(channel); state != channels_.end()) state->second.users.erase(userId);
    Message left = ChatUserLeft{channel, userId};
    for (PeerId p : it->second)
        send_(p, left);
    // A channel nobody listens to is forgotten with its history, so memory stays bounded by
    // the subscriptions that exist.
    if (it->second.empty()) {
        subscribers_.erase(it);
        forgetHistory(channel);
        channels_.erase(channel);
    }
}

void ChatService::publish(Peer& peer, const ChatPublish& m) {
    if (!peer.channels.count(m.channel)) {
        send_(peer.id,
              OpFailed{Op::Chat, NetError::NotAllowed, "publish to a channel you are not subscribed to"});
        return;
    }
    // The id is raised before use, so a channel's first line is 1 and a subscriber giving
    // lastMessageId 0 gets every line still held.
    ChatLine line{peer.userId, m.text, ++channels_[m.channel].lastId};
    keep(history_[m.channel], line);
    Message out = ChatMessage{m.channel, line};
    // The publisher is a subscriber too, so it receives its own line back with the id it was
    // given.
    for (PeerId p : subscribers_[m.channel])
        send_(p, out);
}

void ChatService::sendPrivate(Peer& peer, const ChatPrivate& m) {
    if (!validUserId(m.to)) {
        send_(peer.id, OpFailed{Op::Chat, NetError::InvalidRequest, "invalid user id"});
        return;
    }
    Message out = ChatPrivateMessage{peer.userId, m.to, m.text};
    // The sender gets a copy whether or not the recipient is online, and just one when writing to
    // itself. An offline recipient causes no error reply.
    send_(peer.id, out);
    if (m.to != peer.userId)
        if (auto it = users_.find(m.to); it != users_.end()) send_(it->second->id, out);
}

namespace {
// Reserving and releasing must both use this sum, or the budget drifts. A 3-byte sender with a
// 5-byte text costs 8 plus sizeof(ChatLine).
std::size_t costOf(const ChatLine& line) {
    return line.sender.size() + line.text.size() + sizeof(ChatLine);
}
} // namespace

void ChatService::keep(std::deque<ChatLine>& history, ChatLine line) {
    // Makes room for one line: with a limit of 50 and 50 held, the oldest goes and its cost
    // returns to the budget before the new line asks for its own. The empty test ends the loop
    // when the limit is 0.
    while (!history.empty() && history.size() >= limits_.chatHistoryPerChannel) {
        budget_.release(costOf(history.front()));
        history.pop_front();
    }
    if (limits_.chatHistoryPerChannel == 0) return;
    if (!budget_.reserve(costOf(line))) {
        // The line still reaches every subscriber; late subscribers just do not get it.
        if (!historyRefused_)
            log_.warning("rooms server: memory budget spent; chat lines kept without history");
        historyRefused_ = true;
        return;
    }
    // A line fitted again, so the next shortage is logged anew.
    historyRefused_ = false;
    history.push_back(std::move(line));
}

// Each line's cost is given back before the lines are erased; otherwise the budget would stay
// charged for them.
void ChatService::forgetHistory(const std::string& channel) {
    auto it = history_.find(channel);
    if (it == history_.end()) return;
    for (const auto& line : it->second)
        budget_.release(costOf(line));
    history_.erase(it);
}

// Friend sets live in the Peer, so both users must be online for this to be true.
bool ChatService::friends(const std::string& a, const std::string& b) const {
    auto pa = users_.find(a), pb = users_.find(b);
    return pa != users_.end() && pb != users_.end() && pa->second->friends.count(b) &&
           pb->second->friends.count(a);
}

ChatFriendStatus ChatService::statusOf(const std::string& userId, const std::string& viewer) const {
    ChatFriendStatus s{userId, 0, false, {}};
    // Only a friend both ways sees a status; invisible users look offline even to them.
    auto it = users_.find(userId);
    // These cases all return the same default, so the viewer cannot tell an offline user from an
    // invisible one or from one who has not added them back.
    if (it == users_.end() || !friends(userId, viewer) || it->second->status == 1) return s;
    s.status = it->second->status;
    s.hasMessage = it->second->hasStatusMessage;
    s.message = it->second->statusMessage;
    return s;
}

void ChatService::tellStatus(const std::string& userId, const std::string& viewer) {
    if (auto it = users_.find(viewer); it != users_.end()) send_(it->second->id, statusOf(userId, viewer));
}

void ChatService::addFriends(Peer& peer, const std::vector<std::string>& users) {
    for (const auto& u : users) {
        if (!validUserId(u) || u == peer.userId) continue;
        if (!peer.friends.count(u) && peer.friends.size() >= limits_.chatFriendsPerUser) {
            send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "too many friends"});
            // Stops at the first name over the limit, which gives one error reply instead of one
            // for each remaining name.
            break;
        }
        bool fresh = peer.friends.insert(u).second;
        // Recorded even when the other user is offline or has not added this one; pushStatus()
        // filters out the one-sided entries later.
        watchers_[u].insert(peer.userId);
        tellStatus(u, peer.userId);
        // The friendship may have just become mutual: the other side now sees this user too.
        if (fresh && friends(u, peer.userId)) tellStatus(peer.userId, u);
    }
}

void ChatService::removeFriends(Peer& peer, const std::vector<std::string>& users) {
    for (const auto& u : users) {
        // Must be read before the erase below, after which friends() is false for this pair.
        bool wasMutual = friends(u, peer.userId);
        if (!peer.friends.erase(u)) continue;
        if (auto it = watchers_.find(u); it != watchers_.end()) {
            it->second.erase(peer.userId);
            // Empty sets are dropped, so watchers_ holds only users whom somebody has added.
            if (it->second.empty()) watchers_.erase(it);
        }
        if (wasMutual) tellStatus(peer.userId, u); // now offline to them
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
    // Merging into a copy makes the request all or nothing. With a limit of 20 and 18 held, three
    // new keys make 21 and none is stored, while three existing keys are overwritten and the size
    // stays 18.
    Properties merged = target;
    for (const auto& [k, v] : m.properties)
        merged[k] = v;
    if (merged.size() > limits_.maxPropertiesPerEntity) {
        send_(peer.id, OpFailed{Op::Chat, NetError::NotAllowed, "too many properties"});
        return;
    }
    target = std::move(merged);
    // Carries only the properties in this request, not the merged set; the sender is a subscriber
    // and gets it as well.
    Message out = ChatPropertiesChanged{m.channel, m.user, peer.userId, m.properties};
    for (PeerId p : subscribers_[m.channel])
        send_(p, out);
}

void ChatService::pushStatus(const std::string& userId) {
    auto it = watchers_.find(userId);
    if (it == watchers_.end()) return;
    // Watchers include users whom this one has not added back, and those must not be told.
    for (const auto& w : it->second)
        if (friends(userId, w)) tellStatus(userId, w);
}

void ChatService::left(Peer& peer) {
    // A peer that was never welcomed has nothing to undo, and the reset of kind at the end makes a
    // second call do nothing.
    if (peer.kind != PeerKind::Chat) return;
    for (const auto& c : peer.channels)
        dropSubscriber(c, peer.id, peer.userId);
    // Friends both ways see the user go offline as its friendships end with the connection.
    removeFriends(peer, std::vector<std::string>(peer.friends.begin(), peer.friends.end()));
    // Comes last because friends() looks both users up in users_; erased earlier, no friend would
    // be told. The pointer test removes the entry only if it belongs to this peer.
    if (auto it = users_.find(peer.userId); it != users_.end() && it->second == &peer) users_.erase(it);
    peer.kind = PeerKind::Unknown;
}

} // namespace vl::rooms
