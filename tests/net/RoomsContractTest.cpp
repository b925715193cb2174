// The rooms contract: the same cases against the in-process transport and real ENet.
#include "tests/net/Harness.h"
#include "tests/net/Recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl::test {
namespace {

using namespace vl::net;

// Keeps the views the client spawns, like the engine's template glue would.
struct Spawner : NetSpawner {
    // Registers itself with the client, so creating a Spawner is enough to start recording. Tests
    // that check replayed objects create it before the client enters the room.
    explicit Spawner(NetClient& c) { c.setSpawner(this); }
    void spawn(const std::shared_ptr<NetView>& v, const SpawnRequest& r) override {
        spawned.push_back(v->id());
        templates.push_back(r.templatePath);
    }
    void despawn(const std::shared_ptr<NetView>& v) override { despawned.push_back(v->id()); }
    // View ids in callback order. Tests compare the whole vector, so a repeated or unexpected
    // spawn fails as surely as a missing one.
    std::vector<int> spawned, despawned;
    std::vector<std::string> templates;
};

InstantiateOptions roomObject() {
    InstantiateOptions o;
    o.roomObject = true;
    return o;
}

// Three properties are set but two are listed for the lobby, which lets a test tell filtered
// properties from complete ones. The player limit is narrowed to eight bits, so keep it within 0
// to 255: 300 would turn into 44.
RoomOptions roomOptions(int maxPlayers = 6) {
    RoomOptions o;
    o.maxPlayers = static_cast<std::uint8_t>(maxPlayers);
    o.properties = {{"scene", std::string("Scene_1")}, {"gametype", std::string("FreeRide")}, {"secret", 7}};
    o.lobbyProperties = {"scene", "gametype"};
    return o;
}

// Each test gets its own harness on the transport given as parameter, so rooms and actor numbers
// start afresh every time.
class RoomsContract : public ::testing::TestWithParam<Transport> {
protected:
    Harness h{GetParam()};

    // Leaves the client connected but outside any room. The helpers use EXPECT because they return
    // a reference, and a fatal assertion can stand only in a function returning void.
    NetClient& connected(const std::string& nick) {
        NetClient& c = h.addClient(nick);
        EXPECT_TRUE(c.connect());
        EXPECT_TRUE(h.until([&] { return c.isConnectedAndReady(); }));
        return c;
    }
    // The first caller brings the room into being and becomes actor 1 and its master; later
    // callers join as 2, 3 and so on. The tests write these numbers as literals, so reordering the
    // inRoom calls of a test changes what its checks mean.
    NetClient& inRoom(const std::string& nick, const std::string& room = "R1",
                      RoomOptions o = roomOptions()) {
        NetClient& c = h.addClient(nick);
        EXPECT_TRUE(enterRoom(h, c, room, o));
        return c;
    }
};

TEST_P(RoomsContract, ConnectsJoinsTheLobbyAndSeesRoomsComeAndGo) {
    NetClient& a = h.addClient("alice");
    // Attached before connecting, so that the very first callback is on record too.
    Recorder ra(a);
    EXPECT_EQ(a.state(), NetState::Disconnected);
    EXPECT_STREQ(a.stateName(), "Disconnected");
    ASSERT_TRUE(a.connect());
    EXPECT_EQ(a.state(), NetState::Connecting);
    // The refusal has to come while the first attempt is still pending, so no harness step may run
    // between the two calls.
    EXPECT_FALSE(a.connect()) << "a second connect while connecting";
    ASSERT_TRUE(h.until([&] { return ra.has("connected"); }));
    EXPECT_TRUE(a.isConnectedAndReady());
    ASSERT_TRUE(a.joinLobby());
    ASSERT_TRUE(h.until([&] { return a.inLobby(); }));
    EXPECT_TRUE(ra.has("joinedLobby"));
    EXPECT_TRUE(h.until([&] { return ra.has("list empty"); }));

    NetClient& b = inRoom("bob");
    // The recorder prints players and limit after the room name: 1/6 is bob alone in a room for
    // six.
    ASSERT_TRUE(h.until([&] { return ra.has("listChange R1 1/6"); }));
    // Only the lobby-visible properties reach the list.
    const RoomInfo& info = ra.lastRooms.back();
    // Bob's room has three properties and "secret" is not listed for the lobby, so two remain. The
    // reference points into the recorder's latest list, so it is read before the harness runs
    // again and may replace that list.
    EXPECT_EQ(info.properties.size(), 2u);
    EXPECT_EQ(std::get<std::string>(info.properties.at("scene")), "Scene_1");
    // Alice counts as a player although she is in the lobby and not in a room.
    EXPECT_TRUE(h.until([&] { return a.appPlayerCount() == 2 && a.appRoomCount() == 1; }));

    b.leaveRoom();
    // The room closes with its last player, and the lobby hears of it as a change with zero
    // players and a removal mark.
    EXPECT_TRUE(h.until([&] { return ra.has("listChange R1 0/6 removed"); }));
    EXPECT_GT(a.pingMs(), -1);
}

TEST_P(RoomsContract, RandomJoinFailsWithoutRoomsThenFindsTheCreatedOne) {
    NetClient& a = connected("alice");
    Recorder ra(a);
    // The call returning true means that the request was made; the outcome arrives later as a
    // callback. The number after the callback's name is the error code, here 5 for no matching
    // room.
    ASSERT_TRUE(a.joinRandomRoom());
    ASSERT_TRUE(h.until([&] { return ra.has("randomFailed 5"); }));
    EXPECT_FALSE(a.inRoom());
    EXPECT_TRUE(a.isConnectedAndReady()) << "a failed join leaves the client usable";
    // A limit of two lets bob fill the room, which the carol part of this test depends on.
    ASSERT_TRUE(a.createRoom("R1", roomOptions(2)));
    ASSERT_TRUE(h.until([&] { return a.inRoom(); }));
    // A creator gets both callbacks, with joinedRoom as the last one, so code reacting to it may
    // rely on the creation having been announced.
    EXPECT_EQ(ra.lines.back(), "joinedRoom");
    EXPECT_TRUE(ra.has("createdRoom"));
    EXPECT_EQ(a.localActor(), 1);
    EXPECT_TRUE(a.isMaster());

    NetClient& b = connected("bob");
    Recorder rb(b);
    ASSERT_TRUE(b.joinRandomRoom());
    ASSERT_TRUE(h.until([&] { return b.inRoom(); }));
    // Bob went in by matching, so he must not be told that he created anything.
    EXPECT_FALSE(rb.has("createdRoom"));
    EXPECT_EQ(b.roomName(), "R1");
    EXPECT_EQ(b.localActor(), 2);
    EXPECT_FALSE(b.isMaster());
    EXPECT_EQ(b.masterActor(), 1);
    ASSERT_TRUE(h.until([&] { return ra.has("entered 2"); }));

    // The room is full now: random join has nothing, a named join says so.
    NetClient& c = connected("carol");
    Recorder rc(c);
    c.joinRandomRoom();
    // The same full room gives two answers: random matching skips it and reports 5, while a join
    // by name reports 3. A name that does not exist reports 2.
    ASSERT_TRUE(h.until([&] { return rc.has("randomFailed 5"); }));
    c.joinRoom("R1");
    ASSERT_TRUE(h.until([&] { return rc.has("joinFailed 3"); }));
    c.joinRoom("nowhere");
    ASSERT_TRUE(h.until([&] { return rc.has("joinFailed 2"); }));

    // Players in ascending actor order, nicknames intact.
    auto players = a.players();
    // Fatal, because the lines below index the vector and would read past its end if someone were
    // missing.
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->actor, 1);
    EXPECT_EQ(players[0]->nickname, "alice");
    EXPECT_TRUE(players[0]->isLocal);
    EXPECT_EQ(players[1]->nickname, "bob");
}

TEST_P(RoomsContract, NameClashFailsWithACodeAndKeepsTheConnection) {
    inRoom("alice");
    NetClient& b = connected("bob");
    Recorder rb(b);
    // The create call succeeds locally since the client cannot know that the name is taken; the
    // server's answer brings code 1. The second create under another name then proves that the
    // refusal left the client able to work.
    ASSERT_TRUE(b.createRoom("R1", roomOptions()));
    ASSERT_TRUE(h.until([&] { return rb.has("createFailed 1"); }));
    EXPECT_TRUE(b.isConnectedAndReady());
    EXPECT_FALSE(rb.has("disconnected ClientRequest"));
    ASSERT_TRUE(b.createRoom("R2", roomOptions()));
    EXPECT_TRUE(h.until([&] { return b.inRoom(); }));
}

TEST_P(RoomsContract, ClosedAndHiddenRoomsAreNotMatched) {
    NetClient& a = inRoom("alice");
    ASSERT_TRUE(a.setRoomOpen(false));
    NetClient& b = connected("bob");
    Recorder rb(b);
    // Waits on the server's own copy of the room. Alice and bob use separate connections, so
    // without this bob's request could overtake the closing and be let in.
    ASSERT_TRUE(h.until([&] { return !h.server().room("R1")->options.open; }));
    b.joinRandomRoom();
    ASSERT_TRUE(h.until([&] { return rb.has("randomFailed 5"); }));
    b.joinRoom("R1");
    // A closed room reports code 4 to a join by name, whereas random matching just finds nothing
    // and reports 5.
    ASSERT_TRUE(h.until([&] { return rb.has("joinFailed 4"); }));
    a.setRoomOpen(true);
    a.setRoomVisible(false);
    // The room was reopened first and hidden second, so that hiding is the one thing left to keep
    // random matching away from it.
    ASSERT_TRUE(h.until([&] { return !a.roomOptions().visible; }));
    b.joinRandomRoom();
    // Counts to two because the failure from the closed room is still on record and a plain search
    // would succeed at once.
    ASSERT_TRUE(h.until([&] { return rb.count("randomFailed 5") == 2; }));
    b.joinRoom("R1");
    EXPECT_TRUE(h.until([&] { return b.inRoom(); })) << "a hidden room is still joined by name";
}

TEST_P(RoomsContract, PropertiesReachEveryoneWithCallbacks) {
    NetClient& a = h.addClient("alice");
    // Set before the client has even connected. Bob must later find the value on player 1 without
    // any change callback, as his recorder is attached after both have entered.
    a.setLocalProperties({{"Ready", false}});
    ASSERT_TRUE(enterRoom(h, a, "R1", roomOptions()));
    NetClient& b = inRoom("bob");
    Recorder ra(a), rb(b);
    // Properties set before connecting travel with the player.
    ASSERT_NE(b.player(1), nullptr);
    EXPECT_EQ(std::get<bool>(b.player(1)->properties.at("Ready")), false);
    EXPECT_EQ(std::get<std::string>(b.roomProperties().at("scene")), "Scene_1");

    ASSERT_TRUE(
        b.setLocalProperties({{"Ready", true}, {"score", 3}, {"speed", 1.5f}, {"tag", std::string("x")}}));
    // Both sides are awaited: the player who makes a change is told about it as well as the
    // others.
    ASSERT_TRUE(h.until([&] { return ra.has("playerProp 2 Ready") && rb.has("playerProp 2 Ready"); }));
    EXPECT_EQ(std::get<bool>(a.player(2)->properties.at("Ready")), true);
    // The variant keeps its type across the wire. std::get throws if the value came back as
    // another type, so these lines check the type along with the number.
    EXPECT_EQ(std::get<std::int32_t>(a.player(2)->properties.at("score")), 3);
    EXPECT_FLOAT_EQ(std::get<float>(a.player(2)->properties.at("speed")), 1.5f);
    EXPECT_EQ(std::get<bool>(b.localProperties().at("Ready")), true);

    // Only the master changes the room.
    EXPECT_FALSE(b.setRoomProperties({{"gametype", std::string("Time")}}));
    ASSERT_TRUE(a.setRoomProperties({{"gametype", std::string("Time")}}));
    ASSERT_TRUE(h.until([&] { return rb.has("roomProp gametype"); }));
    EXPECT_TRUE(ra.has("roomProp gametype"));
    EXPECT_EQ(std::get<std::string>(b.roomProperties().at("gametype")), "Time");

    // Arrays are not properties: refused before anything is sent.
    EXPECT_FALSE(a.setLocalProperties({{"bad", std::vector<std::int32_t>{1, 2}}}));
    EXPECT_TRUE(h.log.contains("property 'bad'"));
}

TEST_P(RoomsContract, MasterLeavesAndTheLowestActorTakesOver) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    NetClient& c = inRoom("carol");
    Recorder rb(b), rc(c);
    // Bob must have seen all three players before alice goes, otherwise the leave and the switch
    // could mix with a join still under way.
    ASSERT_TRUE(h.until([&] { return b.roomPlayerCount() == 3; }));
    a.leaveRoom();
    ASSERT_TRUE(h.until([&] { return rb.has("master 2") && rc.has("master 2"); }));
    EXPECT_TRUE(b.isMaster());
    EXPECT_FALSE(c.isMaster());
    EXPECT_EQ(c.masterPlayer()->nickname, "bob");
    // The leave comes before the switch in everyone's order.
    auto leftAt = std::find(rc.lines.begin(), rc.lines.end(), "left 1");
    auto masterAt = std::find(rc.lines.begin(), rc.lines.end(), "master 2");
    // The wait above proved that "master 2" is present. If "left 1" were missing, find would
    // return the end, which is not before it, so the comparison covers absence as well as wrong
    // order.
    EXPECT_LT(leftAt, masterAt);

    // A newcomer gets the next actor number; numbers are not reused.
    NetClient& d = inRoom("dave");
    // Actors 2 and 3 remain and 1 is free, yet dave becomes 4. His arrival does not disturb the
    // mastership either.
    EXPECT_EQ(d.localActor(), 4);
    EXPECT_EQ(d.masterActor(), 2);
}

TEST_P(RoomsContract, SceneLoadReachesEveryoneAndLateJoinersWaitForIt) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    std::vector<std::string> loadsB, loadsC;
    // Records name and index joined by a hash mark, so a scene given by index alone reads "#2" and
    // shows that the empty name survived the trip.
    b.setSceneLoader([&](const SceneRef& s) { loadsB.push_back(s.name + "#" + std::to_string(s.index)); });
    EXPECT_FALSE(b.loadScene({2, ""})) << "only the master loads scenes";
    std::vector<std::string> loadsA;
    a.setSceneLoader([&](const SceneRef& s) { loadsA.push_back(std::to_string(s.index)); });
    ASSERT_TRUE(a.loadScene({2, ""}));
    // No step has run since loadScene, so the master's loader is called from inside it and not
    // when the server answers.
    EXPECT_EQ(loadsA, std::vector<std::string>{"2"});
    // The client cannot tell by itself when loading is finished. The loader's owner has to report
    // it, and until then the client holds back room events, as carol's part below shows.
    a.sceneLoaded();
    ASSERT_TRUE(h.until([&] { return !loadsB.empty(); }));
    EXPECT_EQ(loadsB[0], "#2");
    b.sceneLoaded();

    // After the load the master spawns a car and announces it, buffered.
    auto car = a.instantiate("Player Cars/brz", {1, 2, 3}, {}, {});
    ASSERT_TRUE(car);
    car->call("NetworkPlayerSpawned", CallTarget::AllBuffered, {car->id(), std::string("alice")});

    // A late joiner loads the scene first; the buffer waits until its scene is there.
    NetClient& c = h.addClient("carol");
    Spawner sc(c);
    c.setSceneLoader([&](const SceneRef& s) { loadsC.push_back(std::to_string(s.index)); });
    ASSERT_TRUE(enterRoom(h, c, "R1"));
    ASSERT_TRUE(h.until([&] { return !loadsC.empty(); }));
    // Gives the buffered events ample time to arrive. Without the pause an empty spawn list could
    // just mean that they were still on their way.
    h.runFor(0.3);
    EXPECT_TRUE(c.sceneLoadPending());
    EXPECT_TRUE(sc.spawned.empty()) << "nothing is instantiated before the scene is loaded";
    // The scene's own objects are registered, then the held events run in order.
    auto sceneView = c.registerSceneView(7);
    ASSERT_TRUE(sceneView);
    // The held events run inside this call: the checks below follow without a step. Scene views
    // therefore have to be registered before it, or a replayed call could find no view to run on.
    c.sceneLoaded();
    ASSERT_EQ(sc.spawned.size(), 1u);
    auto carHere = c.view(car->id());
    ASSERT_TRUE(carHere);
    EXPECT_EQ(carHere->owner(), 1);
}

TEST_P(RoomsContract, InstantiationAndDestructionReachEveryClient) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    Spawner sa(a), sb(b);
    InstantiateOptions opts;
    opts.data = {std::int32_t{5}, std::string("kit")};
    auto v = a.instantiate("Player Cars/brz", {1, 0, 2}, {0, 0.7f, 0, 0.7f}, opts);
    ASSERT_TRUE(v);
    // Checked before any step, so the spawn did not wait for the server.
    EXPECT_EQ(sa.spawned, std::vector<int>{v->id()}) << "the instantiating client spawns at once";
    EXPECT_TRUE(v->isMine());
    ASSERT_TRUE(h.until([&] { return b.view(v->id()) != nullptr; }));
    // The shared pointer is kept on purpose, so that the view can still be questioned after it has
    // been destroyed and dropped from the client.
    auto bv = b.view(v->id());
    EXPECT_EQ(bv->owner(), 1);
    EXPECT_EQ(bv->creator(), 1);
    EXPECT_FALSE(bv->isMine());
    EXPECT_EQ(bv->templatePath(), "Player Cars/brz");
    EXPECT_EQ(bv->spawnPosition(), (Vec3{1, 0, 2}));
    EXPECT_EQ(bv->instantiationData(), opts.data);
    EXPECT_EQ(sb.templates, std::vector<std::string>{"Player Cars/brz"});

    // Room objects come from the master only and have no owner.
    EXPECT_EQ(b.instantiate("Player Cars/bot", {}, {}, roomObject()), nullptr);
    auto bot = a.instantiate("Player Cars/bot", {}, {}, roomObject());
    ASSERT_TRUE(bot);
    // Owner 0 stands for the room. Player numbers begin at 1, so the two cannot be confused.
    EXPECT_EQ(bot->owner(), 0);
    EXPECT_NE(bot->id(), v->id());
    ASSERT_TRUE(h.until([&] { return b.view(bot->id()) != nullptr; }));
    EXPECT_TRUE(b.view(bot->id())->isRoomObject());

    // Only the owner or the master destroys.
    EXPECT_FALSE(b.destroy(v->id()));
    ASSERT_TRUE(a.destroy(v->id()));
    // The destroying client drops the view at once, while bob needs the message first, hence the
    // wait that follows.
    EXPECT_EQ(a.view(v->id()), nullptr);
    ASSERT_TRUE(h.until([&] { return b.view(v->id()) == nullptr; }));
    EXPECT_EQ(sb.despawned, std::vector<int>{v->id()});
    EXPECT_FALSE(bv->alive());
    EXPECT_FALSE(bv->call("Anything", CallTarget::All)) << "a destroyed view sends nothing";

    // View ids are not reused.
    auto again = a.instantiate("Player Cars/brz", {}, {}, {});
    // The car's id has been freed, yet the new one lies above the bot's. A late message for the
    // old id thus cannot hit the new car.
    EXPECT_GT(again->id(), bot->id());
}

TEST_P(RoomsContract, StreamsKeepEachObserversValuesApart) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    // Observers on the two sides are paired by the order in which they were added: what the
    // writer's second observer writes is offered to the reader's second observer. Both sides must
    // therefore add theirs in the same order.
    auto car = a.instantiate("Player Cars/brz", {}, {}, {});
    ASSERT_TRUE(h.until([&] { return b.view(car->id()) != nullptr; }));
    auto copy = b.view(car->id());

    int tick = 0;
    // The car state, an observer that writes nothing this tick, and the looks.
    car->addObserver([&](NetStream& s) {
        s.write(++tick);
        s.write(0.5f);
        s.write(true);
        s.write(Vec3{1, 2, 3});
        s.write(Quat{0, 0, 0, 1});
    });
    // Writes nothing, yet still takes up a place in the order. It sits between two writers so that
    // a shift would hand "red" to the wrong reader.
    car->addObserver([&](NetStream&) {});
    car->addObserver([&](NetStream& s) { s.write(std::string("red")); });

    int gotTick = 0;
    float gotFloat = 0;
    // The skipper flag starts at the wrong answer, so it turns false only if that observer really
    // ran and found nothing. The type flag starts true and can only fall, so one bad read in any
    // tick stays visible.
    bool gotBool = false, skipperSawData = true, typesOk = true;
    Vec3 gotVec;
    std::string looks;
    copy->addObserver([&](NetStream& s) {
        EXPECT_TRUE(s.isReading());
        // Values come back in the order and with the types they were written. The rotation is read
        // and thrown away so that a failure in the last value still shows in failed().
        gotTick = s.readInt();
        gotFloat = s.readFloat();
        gotBool = s.readBool();
        gotVec = s.readVec3();
        s.readQuat();
        typesOk = typesOk && !s.failed();
    });
    copy->addObserver([&](NetStream& s) { skipperSawData = s.hasMore(); });
    copy->addObserver([&](NetStream& s) { looks = s.readString(); });

    // Asks for at least 5 rather than exactly 5, because a tick may be passed over between two
    // checks. Several ticks also show that the stream repeats.
    ASSERT_TRUE(h.until([&] { return gotTick >= 5; }));
    EXPECT_FLOAT_EQ(gotFloat, 0.5f);
    EXPECT_TRUE(gotBool);
    EXPECT_EQ(gotVec, (Vec3{1, 2, 3}));
    EXPECT_TRUE(typesOk);
    EXPECT_FALSE(skipperSawData);
    EXPECT_EQ(looks, "red") << "the empty observer does not shift the next one";

    // The reader never writes back: a's copy of b's own car would be read, not written.
    EXPECT_FALSE(copy->isMine());
}

TEST_P(RoomsContract, BufferedCallsReplayInOrderWithTheirSenders) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    auto controller = a.registerSceneView(1);
    auto controllerB = b.registerSceneView(1);
    auto carA = a.instantiate("Player Cars/brz", {}, {}, {});
    // Each creation is confirmed on the other client before the next one is made. This fixes the
    // order of the two cars in the room, which the spawn list at the end compares.
    ASSERT_TRUE(h.until([&] { return b.view(carA->id()) != nullptr; }));
    auto carB = b.instantiate("Player Cars/impreza", {}, {}, {});
    ASSERT_TRUE(h.until([&] { return a.view(carB->id()) != nullptr; }));

    std::vector<std::string> heardA;
    controller->onCall("NetworkPlayerSpawned", [&](const CallInfo& info, const NetArgs& args) {
        heardA.push_back(std::to_string(info.sender) + ":" + std::to_string(std::get<std::int32_t>(args[0])));
    });
    // The sender's own handler runs at once.
    controller->call("NetworkPlayerSpawned", CallTarget::AllBuffered, {carA->id(), std::string("alice")});
    EXPECT_EQ(heardA.size(), 1u);
    // Let alice's call reach the server first, so the room's order is known.
    ASSERT_TRUE(h.until([&] { return h.server().room("R1")->buffer.size() == 3; }));
    controllerB->call("NetworkPlayerSpawned", CallTarget::AllBuffered, {carB->id(), std::string("bob")});
    // Sent to the others without buffering, so that carol, who comes later, can prove that such a
    // call is not replayed.
    controller->call("NotBuffered", CallTarget::Others, {std::int32_t{1}});
    ASSERT_TRUE(h.until([&] { return heardA.size() == 2; }));
    EXPECT_EQ(heardA[1], "2:" + std::to_string(carB->id()));

    // A late joiner: creations, then calls, in the room's order, stamped with their senders.
    NetClient& c = h.addClient("carol");
    Spawner sc(c);
    // The view and its handlers are in place before carol enters, as the replay begins with her
    // entry and would otherwise have nothing to run on.
    auto controllerC = c.registerSceneView(1);
    // Everything is noted while the handler runs. In particular viewKnown has to be taken at that
    // moment: looked up after the replay, the car would be there whatever the order had been.
    struct Heard {
        int sender;
        bool master;
        int view;
        std::string nick;
        bool viewKnown;
    };
    std::vector<Heard> heardC;
    controllerC->onCall("NetworkPlayerSpawned", [&](const CallInfo& info, const NetArgs& args) {
        int id = std::get<std::int32_t>(args[0]);
        heardC.push_back(
            {info.sender, info.senderIsMaster, id, std::get<std::string>(args[1]), c.view(id) != nullptr});
    });
    bool notBufferedHeard = false;
    controllerC->onCall("NotBuffered", [&](const CallInfo&, const NetArgs&) { notBufferedHeard = true; });
    ASSERT_TRUE(enterRoom(h, c, "R1"));
    ASSERT_TRUE(h.until([&] { return heardC.size() == 2; }));
    EXPECT_EQ(heardC[0].sender, 1);
    // The flag arrives with the replayed call, so a late joiner can tell a master's call from a
    // player's.
    EXPECT_TRUE(heardC[0].master);
    EXPECT_EQ(heardC[0].nick, "alice");
    EXPECT_TRUE(heardC[0].viewKnown) << "a call comes after the creation of the view it names";
    EXPECT_EQ(heardC[1].sender, 2);
    EXPECT_FALSE(heardC[1].master);
    EXPECT_EQ(heardC[1].nick, "bob");
    EXPECT_TRUE(heardC[1].viewKnown);
    EXPECT_FALSE(notBufferedHeard);
    EXPECT_EQ(sc.spawned, (std::vector<int>{carA->id(), carB->id()}));
    EXPECT_GE(heardC[0].view, 0);
}

// Two clients calling in the same frame: in the room's order every client, the senders
// included, runs the calls in one order; in the immediate mode each sender runs its own first.
TEST_P(RoomsContract, CallsInTheRoomsOrderRunInOneOrderEverywhere) {
    // Both clients call within one frame, so which call the server sees first is left open and the
    // checks must hold for either outcome.
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    auto va = a.registerSceneView(2);
    auto vb = b.registerSceneView(2);
    std::vector<std::string> heardA, heardB;
    // Builds a handler that notes sender and text, such as "1:a". It keeps a reference to the
    // given vector, so the vectors are cleared between modes and never replaced.
    auto recorder = [](std::vector<std::string>& out) {
        return [&out](const CallInfo& i, const NetArgs& args) {
            out.push_back(std::to_string(i.sender) + ":" + std::get<std::string>(args[0]));
        };
    };
    va->onCall("Propose", recorder(heardA));
    vb->onCall("Propose", recorder(heardB));

    struct Mode {
        CallTarget target;
        bool runsAtOnce;
    };
    for (Mode mode : {Mode{CallTarget::AllInRoomOrder, false},
                      Mode{CallTarget::AllBufferedInRoomOrder, false}, Mode{CallTarget::All, true}}) {
        SCOPED_TRACE(static_cast<int>(mode.target));
        heardA.clear();
        heardB.clear();
        ASSERT_TRUE(va->call("Propose", mode.target, {std::string("a")}));
        ASSERT_TRUE(vb->call("Propose", mode.target, {std::string("b")}));
        // Looked at before any step: the immediate mode has already run the sender's handler, the
        // room-order modes have not, since they wait for the message to come back.
        EXPECT_EQ(heardA.size(), mode.runsAtOnce ? 1u : 0u) << "the sender's own handler waits for the room";
        ASSERT_TRUE(h.until([&] { return heardA.size() == 2 && heardB.size() == 2; }));
        if (mode.runsAtOnce) {
            EXPECT_EQ(heardA[0], "1:a");
            EXPECT_EQ(heardB[0], "2:b");
        } else {
            // Compares the two lists with each other and not with a fixed order, because either
            // call may win the race to the server.
            EXPECT_EQ(heardA, heardB);
        }
        // A few more frames give a second copy the chance to turn up; the wait above stops as soon
        // as the count is right.
        h.steps(5);
        EXPECT_EQ(heardA.size(), 2u) << "each call runs once on its sender";
    }

    // A late joiner replays the buffered one among the room's other buffered calls.
    NetClient& c = h.addClient("carol");
    auto vc = c.registerSceneView(2);
    std::vector<std::string> heardC;
    vc->onCall("Propose", recorder(heardC));
    ASSERT_TRUE(enterRoom(h, c, "R1"));
    // Six calls were made in the three modes, and the two sent with the buffered target are the
    // ones carol hears.
    ASSERT_TRUE(h.until([&] { return heardC.size() == 2; }));
    h.steps(5);
    EXPECT_EQ(heardC.size(), 2u) << "only the two buffered calls replay";
}

TEST_P(RoomsContract, CallsToTheMasterAndServerTimeOfSending) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    auto va = a.registerSceneView(3);
    auto vb = b.registerSceneView(3);
    std::vector<int> masterHeard, bHeard;
    double stamped = -1;
    va->onCall("ToMaster", [&](const CallInfo& i, const NetArgs&) {
        masterHeard.push_back(i.sender);
        stamped = i.serverTime;
    });
    vb->onCall("ToMaster", [&](const CallInfo& i, const NetArgs&) { bHeard.push_back(i.sender); });
    // Lets time pass so that the clients' estimates of the server time can settle before they are
    // compared with the stamp.
    h.runFor(0.5);
    double before = b.serverTime();
    ASSERT_TRUE(
        vb->call("ToMaster", CallTarget::Master, {std::vector<float>{1, 2}, std::vector<std::string>{"a"}}));
    ASSERT_TRUE(h.until([&] { return masterHeard.size() == 1; }));
    EXPECT_EQ(masterHeard[0], 2);
    EXPECT_TRUE(bHeard.empty()) << "a call to the master does not run on the sender";
    // The stamp has to lie between bob's time at sending and alice's time after hearing it, with
    // 50 ms of slack on both ends because each reads her or his own estimate.
    EXPECT_GE(stamped, before - 0.05);
    EXPECT_LE(stamped, a.serverTime() + 0.05);
    // The master calling the master runs only at home.
    va->call("ToMaster", CallTarget::Master);
    // No step has run, so the master's call to itself is carried out directly. The pause that
    // follows gives a stray copy time to reach bob.
    EXPECT_EQ(masterHeard.size(), 2u);
    h.runFor(0.2);
    EXPECT_TRUE(bHeard.empty());
}

TEST_P(RoomsContract, ALeaversObjectsAndCallsGoWhileRoomObjectsPassToTheNewMaster) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    Spawner sb(b);
    auto ctlA = a.registerSceneView(1);
    auto ctlB = b.registerSceneView(1);
    auto carA = a.instantiate("Player Cars/brz", {}, {}, {});
    auto bot = a.instantiate("Player Cars/bot", {}, {}, roomObject());
    ctlA->call("Spawned", CallTarget::AllBuffered, {carA->id()});
    // This call is about the bot, which survives, but alice sent it. It has to vanish with her,
    // since buffered calls are cleared by sender and not by the object they mention.
    ctlA->call("Spawned", CallTarget::AllBuffered, {bot->id()});
    carA->call("Honk", CallTarget::AllBuffered);
    auto carB = b.instantiate("Player Cars/impreza", {}, {}, {});
    ctlB->call("Spawned", CallTarget::AllBuffered, {carB->id()});
    // Alice must not leave before bob holds both objects, otherwise a car he never saw would look
    // like one that was cleaned up.
    ASSERT_TRUE(h.until([&] { return b.view(bot->id()) && b.view(carA->id()); }));
    EXPECT_FALSE(b.view(bot->id())->isMine());

    int botTicks = 0;
    bot->addObserver([&](NetStream& s) { s.write(++botTicks); });
    // Bob's side writes 1000, far from the small counter alice writes, so the value carol reads
    // tells which master is streaming.
    b.view(bot->id())->addObserver([](NetStream& s) { s.write(1000); });

    a.leaveRoom();
    ASSERT_TRUE(h.until([&] { return b.isMaster(); }));
    EXPECT_EQ(b.view(carA->id()), nullptr) << "the leaver's car is destroyed for everyone";
    EXPECT_NE(std::find(sb.despawned.begin(), sb.despawned.end(), carA->id()), sb.despawned.end());
    ASSERT_NE(b.view(bot->id()), nullptr) << "room objects survive";
    EXPECT_TRUE(b.view(bot->id())->isMine()) << "and pass to the new master";

    NetClient& c = h.addClient("carol");
    Spawner sc(c);
    auto ctlC = c.registerSceneView(1);
    std::vector<int> spawnedCalls;
    ctlC->onCall("Spawned", [&](const CallInfo& i, const NetArgs& args) {
        // Packs sender and subject into one number: bob's call about his own car gives 2 * 100 + 1
        // = 201. Alice's call about the bot would show up as 100.
        spawnedCalls.push_back(i.sender * 100 + (std::get<std::int32_t>(args[0]) == carB->id() ? 1 : 0));
    });
    int botValue = 0;
    ASSERT_TRUE(enterRoom(h, c, "R1"));
    ASSERT_TRUE(h.until([&] { return c.view(bot->id()) != nullptr && !spawnedCalls.empty(); }));
    c.view(bot->id())->addObserver([&](NetStream& s) { botValue = s.readInt(); });
    // Carol adds her reader after entering, so this proves a running stream from bob and not just
    // the object's creation.
    ASSERT_TRUE(h.until([&] { return botValue == 1000; })) << "the new master streams the room object";
    // Two clients' creations may reach the server in either order.
    std::sort(sc.spawned.begin(), sc.spawned.end());
    EXPECT_EQ(sc.spawned, (std::vector<int>{bot->id(), carB->id()}));
    EXPECT_EQ(spawnedCalls, std::vector<int>{201}) << "only bob's call is left in the buffer";
    EXPECT_EQ(c.view(carA->id()), nullptr);
}

TEST_P(RoomsContract, ServerTimeIsAgreedAndMonotonic) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    NetClient& c = inRoom("carol");
    // Gives the three clients time to agree on the clock before the strict comparison starts.
    h.runFor(1.5);
    double last = 0;
    for (int i = 0; i < 50; ++i) {
        h.step();
        double ta = a.serverTime(), tb = b.serverTime(), tc = c.serverTime();
        // Checked after each single step, so a brief disagreement of more than 20 ms fails even if
        // the clocks agree at the end.
        EXPECT_NEAR(ta, tb, 0.020);
        EXPECT_NEAR(ta, tc, 0.020);
        // Equal values are allowed, going backwards is not: a correction of the clock must never
        // make alice's time jump back.
        EXPECT_GE(ta, last);
        last = ta;
    }
    // The clients could agree with each other and still be wrong together, so the last check is
    // against the server's own clock.
    EXPECT_NEAR(a.serverTime(), h.server().now(), 0.020);
}

TEST_P(RoomsContract, AMemberSilentForAWhileShowsAsInactiveUntilHeardAgain) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    Recorder rb(b);
    // Silence here ends in a flag, unlike the freeze in the next test, which ends in the member
    // being dropped.
    h.pause(a);
    ASSERT_TRUE(h.until([&] { return rb.has("inactive 1"); }, 5.0));
    EXPECT_TRUE(b.player(1)->inactive);
    EXPECT_FALSE(b.player(2)->inactive);
    // Carol enters while alice is still silent, so she never sees the change itself and must learn
    // the state from what she receives on joining.
    NetClient& c = inRoom("carol");
    ASSERT_NE(c.player(1), nullptr);
    EXPECT_TRUE(c.player(1)->inactive) << "a late joiner gets the flag with the room";
    h.unfreeze(a);
    ASSERT_TRUE(h.until([&] { return rb.has("active 1"); }, 5.0));
    EXPECT_FALSE(b.player(1)->inactive);
    EXPECT_TRUE(a.inRoom()) << "inactive is not gone: the member stays";
    // Looks for the exact line and wants it once, so repeating the news while the silence lasts
    // would fail the test.
    EXPECT_EQ(std::count(rb.lines.begin(), rb.lines.end(), "inactive 1"), 1) << "told once per change";
}

TEST_P(RoomsContract, ASilentClientIsDroppedAndItsLeaveHandled) {
    NetClient& a = inRoom("alice");
    NetClient& b = inRoom("bob");
    Recorder rb(b);
    auto car = a.instantiate("Player Cars/brz", {}, {}, {});
    ASSERT_TRUE(h.until([&] { return b.view(car->id()) != nullptr; }));
    h.freeze(a);
    // Within the 10 s limit (at 10 ms a frame) the server gives up on it.
    ASSERT_TRUE(h.until([&] { return rb.has("left 1"); }, 13.0));
    // A member that is dropped is cleaned up like one that leaves: the mastership moves on and the
    // car goes.
    EXPECT_TRUE(b.isMaster());
    EXPECT_EQ(b.view(car->id()), nullptr);

    // The frozen client learns it is gone once it runs again.
    Recorder ra(a);
    h.unfreeze(a);
    EXPECT_TRUE(h.until([&] { return !a.isConnected(); }, 13.0));
    // Either reason is right: the client may find out from its own silence limit or be told that
    // the server has closed the connection, whichever comes first.
    EXPECT_TRUE(ra.has("disconnected Timeout") || ra.has("disconnected ServerClosed"));
}

TEST_P(RoomsContract, DisconnectTellsTheCallbackAtTheNextService) {
    NetClient& a = inRoom("alice");
    Recorder ra(a);
    Spawner sa(a);
    auto car = a.instantiate("Player Cars/brz", {}, {}, {});
    a.disconnect();
    EXPECT_EQ(a.state(), NetState::Disconnected);
    // The empty check comes first because back() on an empty vector is undefined. Disconnecting
    // changes the state at once but must not call back from inside the call.
    EXPECT_TRUE(ra.lines.empty() || ra.lines.back() != "disconnected ClientRequest");
    h.step();
    // One step is enough for the callback, and it has to be the last thing the client reports.
    EXPECT_EQ(ra.lines.back(), "disconnected ClientRequest");
    EXPECT_FALSE(car->alive());
    EXPECT_EQ(sa.despawned, std::vector<int>{car->id()});
    // And it can connect again.
    EXPECT_TRUE(enterRoom(h, a, "R1"));
    // Alice was alone, so R1 closed when she went. The room she enters now is a new one under the
    // same name, and its numbering starts over.
    EXPECT_EQ(a.localActor(), 1) << "a new room after the last player left";
}

// More rooms than one list message holds: the lobby still learns of every one.
TEST(RoomsLobby, ListsManyRoomsInChunks) {
    Harness h(Transport::InProcess);
    constexpr int kRooms = 150;
    NetClient& watcher = h.addClient("watcher");
    Recorder rw(watcher);
    // A client can be in one room at a time, so 150 rooms need 150 clients. Pointers are stored
    // since a vector cannot hold references.
    std::vector<NetClient*> makers;
    for (int k = 0; k < kRooms; ++k) {
        NetClient& c = h.addClient("m" + std::to_string(k));
        makers.push_back(&c);
        c.connect();
    }
    ASSERT_TRUE(h.until([&] {
        return std::all_of(makers.begin(), makers.end(),
                           [](NetClient* c) { return c->isConnectedAndReady(); });
    }));
    for (int k = 0; k < kRooms; ++k)
        makers[k]->createRoom("room" + std::to_string(k), {});
    // All rooms must exist before the watcher connects. Otherwise some would reach it as ordinary
    // news and the test would not show that a long first list is split.
    ASSERT_TRUE(h.until([&] { return h.server().roomCount() == kRooms; }));
    watcher.connect();
    ASSERT_TRUE(h.until([&] { return watcher.isConnectedAndReady(); }));
    watcher.joinLobby();
    ASSERT_TRUE(h.until([&] { return rw.lastRooms.size() == kRooms; }));
    auto starts = [&](const std::string& prefix) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test. "list room" does not match a "listChange room" line, so the two
        // counts never overlap.
        return std::count_if(rw.lines.begin(), rw.lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_GT(starts("list room"), 0) << "the first chunk is marked as the full list";
    EXPECT_GT(starts("listChange room"), 0) << "the later chunks follow as changes";
    // The two counts add up to 150, so no room is missing and none is listed twice across the
    // chunks.
    EXPECT_EQ(starts("list room") + starts("listChange room"), kRooms);
}

TEST(RoomsLobby, OversizedPropertiesAreRefusedByTheServer) {
    Harness h(Transport::InProcess);
    NetClient& a = h.addClient("a");
    NetClient& b = h.addClient("b");
    ASSERT_TRUE(enterRoom(h, a, "R"));
    ASSERT_TRUE(enterRoom(h, b, "R"));
    Recorder rb(b);
    // Within the client's per-value limit, beyond the server's per-player budget.
    ASSERT_TRUE(a.setLocalProperties({{"bio", std::string(3000, 'x')}}));
    ASSERT_TRUE(a.setLocalProperties({{"Ready", true}}));
    // Sent after the oversized one, this small change serves as a marker: once bob has it, the
    // earlier message has been dealt with and its absence means refusal, not delay.
    ASSERT_TRUE(h.until([&] { return rb.has("playerProp 1 Ready"); }));
    EXPECT_FALSE(rb.has("playerProp 1 bio"));
    EXPECT_EQ(b.player(1)->properties.count("bio"), 0u);
    EXPECT_TRUE(h.log.contains("too many player properties"));
}

// Runs every test of the RoomsContract fixture once per transport and puts the transport's name
// into the test's name. The RoomsLobby tests are plain tests and stay on the in-process transport.
INSTANTIATE_TEST_SUITE_P(Transports, RoomsContract, ::testing::Values(Transport::InProcess, Transport::Enet),
                         [](const auto& info) { return transportName(info.param); });

} // namespace
} // namespace vl::test
