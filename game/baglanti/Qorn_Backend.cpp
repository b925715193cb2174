/*
 * Moves the player's data between the game, the local settings and the cloud database, and runs
 * the sign-in and account panels. A save passes through Write, which puts it in a retry queue and
 * then sends it. Start-up checks the services and restores the remembered account: queued saves go
 * out first, then the download fills the record. The sign-in flows set the user id before they
 * save anything, because Write refuses without one. Button handlers switch panels and spawn tasks,
 * which bring a form or panel back with the reason when they fail.
 */
#include "game/baglanti/Qorn_Backend.h"

#include "engine/base/Format.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "game/baglanti/PendingCloudWrites.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/template/Drav_API.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/Drav_PlayerCars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The node under a user that holds Genel, Chest, Card and Car. GameNameUsable refuses this name
// for the game's own node, so that per-game keys cannot land among them.
constexpr const char* Shared = "QuillmarkOrtak";

// The panels can be gone while the gateway lives on, so a reference that resolves to nothing is
// skipped without a word.
void show(const vl::Ref<vl::Entity>& panel, bool on) {
    if (vl::Entity* e = panel.get()) e->setActive(on);
}
void showButton(const vl::Ref<vl::ui::Button>& button, bool on) {
    if (vl::ui::Button* b = button.get()) b->entity().setActive(on);
}
void setText(const vl::Ref<vl::ui::Label>& label, const std::string& text) {
    if (vl::ui::Label* l = label.get()) l->text = text;
}
// A missing field reads as empty text, so the name checks treat it like a field left blank.
std::string textOf(const vl::Ref<vl::ui::TextField>& field) {
    const vl::ui::TextField* f = field.get();
    return f ? f->text() : std::string();
}
// Adds in 64 bits so that the sum itself cannot overflow, then limits it to the 32-bit range:
// 2147483600 plus 100 gives 2147483647 instead of wrapping to a negative number.
std::int32_t clampedSum(std::int32_t current, int delta) {
    const std::int64_t sum = static_cast<std::int64_t>(current) + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
// Empty when there is no car list. ProcessSnapshot then accepts no PlayerVehicle value, since a
// valid index has to be below the size of this list.
std::vector<std::string> carNames() {
    std::vector<std::string> out;
    if (auto cars = Drav_PlayerCars::Instance())
        for (const auto& c : cars->playerCars)
            out.push_back(c.car);
    return out;
}
std::string messageOf(const std::exception& e) {
    return e.what();
}

} // namespace

// ---------------------------------------------------------------- services and the queue

vl::CloudClient* Qorn_Backend::Cloud() const {
    // The lookup goes through a non-const world(), hence the cast. The result can be null; Write
    // and InitializeBackend test it before they go on.
    return const_cast<Qorn_Backend*>(this)->world().services().get<vl::CloudClient>();
}

PendingCloudWrites& Qorn_Backend::PendingWrites() {
    if (auto shared = world().services().share<PendingCloudWrites>()) return *shared;
    // The fallback is made once and also registered as a service, because Write and
    // SendPendingWrites look the queue up there and must find the same one.
    if (!fallbackQueue_) {
        fallbackQueue_ = PendingCloudWrites::inMemory();
        world().services().put<PendingCloudWrites>(fallbackQueue_);
    }
    return *fallbackQueue_;
}

// Gives users/uid below the database root. The root kept by InitializeBackend is preferred; before
// that has run, the client must exist, which Write checks ahead of this call.
vl::DbRef Qorn_Backend::UserRef(const std::string& uid) const {
    if (database) return database->child("users").child(uid);
    return Cloud()->database().root().child("users").child(uid);
}

// The game's node lies beside the shared node and the Crew node under the same user, so a GameName
// equal to either would mix per-game keys into them. SegmentError returns a reason when a name
// cannot be part of a path.
bool Qorn_Backend::GameNameUsable() const {
    return !CloudRecordKeys::SegmentError(GameName) && GameName != Shared && GameName != "Crew";
}

// Checks, queues and sends one value below the user's node; the segments are the path to it. True
// means that the write was started, not that the cloud has confirmed it. On false nothing was
// queued or sent.
bool Qorn_Backend::Write(const std::vector<std::string>& segments, vl::DbValue value, bool reportSticker,
                         const std::string& stickerKey, const std::string& stickerCar) {
    vl::Log& log = world().log();
    const std::string uid = playerInfos ? playerInfos->userId : std::string();
    // Holds the first reason found. The later checks run only while it is empty, so the warning
    // names a single cause.
    std::string why;
    if (uid.empty() || CloudRecordKeys::SegmentError(uid))
        why = "no player is signed in";
    else if (!Cloud())
        why = "there is no cloud client";
    for (const auto& s : segments) {
        if (!why.empty()) break;
        if (auto err = CloudRecordKeys::SegmentError(s)) why = *err;
    }
    // Two segments mean a key directly under the game's node; the shared paths have three or four.
    // The game name therefore matters only in this case, and an unusable one does not stop the
    // shared saves.
    if (why.empty() && segments.size() == 2 && !GameNameUsable())
        why = "the game node name \"" + GameName + "\" cannot be used";
    if (!why.empty()) {
        log.message("hata");
        log.warning("Not saved to the cloud: " + why + ".");
        return false;
    }
    vl::DbRef ref = UserRef(uid);
    std::string path;
    for (const auto& s : segments) {
        ref = ref.child(s);
        // The queue keeps the path as text relative to the user's node, joined with slashes, so
        // that SendPendingWrites can parse it and rebuild the reference.
        path += (path.empty() ? "" : "/") + s;
    }
    // Tested before the queue is touched, so that a path which cannot be written does not come
    // back at each retry.
    if (!ref.valid()) {
        log.message("hata");
        log.warning("Not saved to the cloud: " + ref.error());
        return false;
    }
    // Held as a shared pointer, not as the reference PendingWrites returns, because the completion
    // callback below has to keep the queue alive by itself.
    std::shared_ptr<PendingCloudWrites> queue = world().services().share<PendingCloudWrites>();
    if (!queue) {
        // Called for its side effect: it registers the fallback queue, which the next lookup then
        // finds.
        PendingWrites();
        queue = world().services().share<PendingCloudWrites>();
    }
    // Queued before it is sent, so a save whose write fails or gets no answer is still there for
    // the next sign-in. If queuing fails, the write goes out all the same, only without a retry.
    auto seq = queue->add(uid, path, value);
    if (!seq) log.error("The save of " + path + " is not kept for a retry: " + seq.error());
    // The value is moved away here, so the queue has to be given it earlier.
    vl::Deferred<vl::Unit> write = ref.set(std::move(value));
    if (seq) {
        // Runs on the client's thread; it touches only the queue, which outlives the world.
        write.onComplete([queue, uid, path, n = *seq](const vl::Deferred<vl::Unit>& d) {
            // Only a success clears the entry. The sequence number names this one save, so a late
            // confirmation can be told apart from a newer save to the same path.
            if (d.succeeded()) queue->acknowledge(uid, path, n);
        });
    }
    if (reportSticker) spawn(ReportStickerWrite(write, stickerKey, stickerCar), "sticker save");
    return true;
}

// The arguments are taken by value because the task can resume after the strings of the call that
// started it are gone. It only logs a failure; the retry is left to the queue.
vl::Task<void> Qorn_Backend::ReportStickerWrite(vl::Deferred<vl::Unit> write, std::string key,
                                                std::string carName) {
    try {
        co_await write;
    } catch (const std::exception&) {
        world().log().error("Failed to save sticker " + key + " for CarNo " + carName + " to Backend.");
    }
}

// ---------------------------------------------------------------- saves

void Qorn_Backend::IntVerisiniKaydet(const std::string& key, int value) {
    // Four keys belong to the shared record; any other key goes to the local settings and the
    // game's own node. The field or setting changes before Write is called, so the game sees the
    // new value even if the save cannot start.
    auto& d = playerInfos->OrtakVeriler;
    const bool record = key == "Currency" || key == "CurrencyGem" || key == "Cup" || key == "Flag";
    if (key == "Currency")
        d.Currency = value;
    else if (key == "CurrencyGem")
        d.CurrencyGem = value;
    else if (key == "Cup")
        d.Cup = value;
    else if (key == "Flag")
        d.Flag = value;
    else if (!key.empty())
        world().settings().setInt(key, value);
    const bool started = record ? Write({Shared, "Genel", key}, value) : Write({GameName, key}, value);
    // Raised after the field has its new value, so listeners that read the record get the current
    // balance. A refused save raises nothing.
    if (started && (key == "Currency" || key == "CurrencyGem")) Drav_API::RaiseOnPlayerCoinsChanged();
}

// The name and the plate live in the shared record and are not copied to the local settings. Any
// other key is stored locally and under the game's node.
void Qorn_Backend::StringVerisiniKaydet(const std::string& key, const std::string& value) {
    auto& d = playerInfos->OrtakVeriler;
    if (key == "PlayerName" || key == "UserPlate") {
        if (key == "UserPlate")
            world().log().message(
                key + " string verisi ortak veriymis, veriyi gonderip PlayerInfosu guncelliyorum");
        (key == "PlayerName" ? d.PlayerName : d.UserPlate) = value;
        Write({Shared, "Genel", key}, value);
        return;
    }
    world().log().message(key + " string verisi ortak veri degil, sadece playerpref guncelliyorum");
    if (!key.empty()) world().settings().setString(key, value);
    Write({GameName, key}, value);
}

// Floats have no field in the record. The cloud gets the value as a double, and ProcessSnapshot
// narrows a fraction back to a float when it loads the game's node.
void Qorn_Backend::SetFloatOtherScripts(const std::string& key, float value) {
    world().log().message(key + " " + vl::formatFixed(value, 2));
    if (!key.empty()) world().settings().setFloat(key, value);
    Write({GameName, key}, static_cast<double>(value));
}

// Turns a change into a total: 500 coins and a delta of -200 save 300. Because totals are sent and
// not differences, sending a queued save a second time cannot apply the change twice.
void Qorn_Backend::SetDelta(const char* key, std::int32_t current, int delta) {
    IntVerisiniKaydet(key, clampedSum(current, delta));
}

// Spending also counts towards the SpendMoney mission, which takes a positive amount: a delta of
// -250 is reported as 250. Without a menu hub or missions menu that report is skipped and the
// balance still changes.
void Qorn_Backend::GoldDegis(int delta) {
    // The smallest int has no positive counterpart and negating it would overflow, so it is
    // reported as the largest int.
    if (delta < 0)
        if (auto* hub = Drav_MainMenuManager::Instance(); hub && hub->missionsMenu)
            hub->missionsMenu->GorevYaptim("SpendMoney", delta == std::numeric_limits<int>::min()
                                                             ? std::numeric_limits<int>::max()
                                                             : -delta);
    SetDelta("Currency", playerInfos->OrtakVeriler.Currency, delta);
}

void Qorn_Backend::GemDegis(int delta) {
    SetDelta("CurrencyGem", playerInfos->OrtakVeriler.CurrencyGem, delta);
}

void Qorn_Backend::CupDegis(int delta) {
    SetDelta("Cup", playerInfos->OrtakVeriler.Cup, delta);
}

// The index is the position in kv, which follows CardKeys: index 1 with a delta of 2 raises
// imprezaCard by 2. An index outside the list is logged and changes nothing.
void Qorn_Backend::KartVerisiniDegistir(int carIndex, int delta) {
    auto& kv = playerInfos->OrtakVeriler.kv;
    if (carIndex < 0 || carIndex >= static_cast<int>(kv.size())) {
        world().log().warning("KartVerisiniDegistir: no card entry " + std::to_string(carIndex) + ".");
        return;
    }
    auto& entry = kv[static_cast<std::size_t>(carIndex)];
    const std::int32_t next = clampedSum(entry.kartSayisi, delta);
    // Unlike the coins and gems, a card count changes only when the write has started, so a
    // refused save leaves the record as it was.
    if (Write({Shared, "Card", entry.carName}, next)) entry.kartSayisi = next;
}

// Works on the chest list as KartVerisiniDegistir does on the cards, with the count again changed
// only after the write has started. Guest sign-in and registration call it with 0 and 1 to hand
// out one BasitChest.
void Qorn_Backend::ChestVerisiniDegistir(int chestIndex, int delta) {
    auto& cv = playerInfos->OrtakVeriler.cv;
    if (chestIndex < 0 || chestIndex >= static_cast<int>(cv.size())) {
        world().log().warning("ChestVerisiniDegistir: no chest entry " + std::to_string(chestIndex) + ".");
        return;
    }
    auto& entry = cv[static_cast<std::size_t>(chestIndex)];
    const std::int32_t next = clampedSum(entry.chestSayisi, delta);
    if (Write({Shared, "Chest", entry.chestAdi}, next)) entry.chestSayisi = next;
}

// For a car named X the cloud path ends in Car/X/XOwned, while the local setting is just XOwned.
// The car's name is part of the key because the local settings are one flat list for all cars.
void Qorn_Backend::ArabaVerisiniKaydet(const std::string& car, int value) {
    if (!car.empty()) world().settings().setInt(car + "Owned", value);
    Write({Shared, "Car", car, car + "Owned"}, value);
}

// The key is both the node and the entry inside it, so the value lands at Car/key/key.
void Qorn_Backend::ArabaCustomizeVerisiniKaydet(const std::string& key, const std::string& value) {
    if (!key.empty()) world().settings().setString(key, value);
    Write({Shared, "Car", key, key}, value);
}

// The car's name is put before the key, so the same sticker key on two cars gives two settings:
// car A and key B are stored as A_B. If either part is empty, nothing is saved. This is the one
// save that asks Write to report a failed write.
void Qorn_Backend::StickerVerisiniKaydetWithCarNo(const std::string& key, const std::string& value,
                                                  const std::string& carName) {
    if (!key.empty() && !carName.empty()) world().settings().setString(carName + "_" + key, value);
    if (key.empty() || carName.empty()) {
        world().log().error(
            "An error occurred while saving sticker data to Backend: the sticker key or car is empty");
        return;
    }
    Write({Shared, "Car", carName, carName + "_" + key}, value, true, key, carName);
}

// ---------------------------------------------------------------- download

void Qorn_Backend::ProcessSnapshot(const vl::DbSnapshot& snapshot, CloudRecordKeys::Node node) {
    using Node = CloudRecordKeys::Node;
    // A node that does not exist changes nothing, so the record keeps the values it had before the
    // download.
    if (!snapshot.exists()) return;
    auto& d = playerInfos->OrtakVeriler;
    vl::LocalSettings& local = world().settings();
    vl::Log& log = world().log();
    // Only the game's node needs the car list, to judge its keys and the vehicle index; for the
    // other nodes it stays empty.
    const std::vector<std::string> cars = node == Node::Game ? carNames() : std::vector<std::string>{};
    // For a car's node this is the car's name, which IsCarKey needs together with the child's key.
    const std::string where = snapshot.key();
    auto skip = [&](const std::string& key, const char* why) {
        log.warning("Download: skipped " + where + "/" + vl::printableText(key) + ": " + why + ".");
    };
    // Each child must first be a key its node may hold; then it is handled as text, fraction or
    // whole number. One that does not fit is skipped by itself, so a bad entry does not stop the
    // rest from loading.
    for (const vl::DbSnapshot& child : snapshot.children()) {
        const std::string& k = child.key();
        const vl::DbValue& v = child.value();
        if (v.kind() != vl::DbKind::String && !v.isNumber()) continue; // booleans and nested nodes
        // Stays false unless the check for this node accepts the key, so an unexpected key from
        // the database cannot create a local setting.
        bool allowed = false;
        switch (node) {
        case Node::Genel:
            allowed = CloudRecordKeys::IsGenelKey(k);
            break;
        case Node::Chest:
            allowed = CloudRecordKeys::ChestIndex(k).has_value();
            break;
        case Node::Card:
            allowed = CloudRecordKeys::CardIndex(k).has_value();
            break;
        case Node::Game:
            allowed = CloudRecordKeys::IsGameKey(k, cars);
            break;
        case Node::Car:
            allowed = CloudRecordKeys::IsCarKey(where, k);
            break;
        }
        if (!allowed) {
            skip(k, "not a key this game keeps there");
            continue;
        }
        if (v.kind() == vl::DbKind::String) {
            // Genel text goes to the record, and just the name and the plate may be text; the
            // other Genel keys are counts.
            if (node == Node::Genel) {
                if (!CloudRecordKeys::IsGenelStringKey(k))
                    skip(k, "a text where a number belongs");
                else
                    (k == "PlayerName" ? d.PlayerName : d.UserPlate) = v.asString();
            } else if (node == Node::Chest || node == Node::Card || k == "PlayerVehicle") {
                // Card and chest entries are counts and PlayerVehicle is an index, so text is
                // refused rather than converted.
                skip(k, "a text where a number belongs");
            } else {
                // Only the game's node and the car nodes get this far. The child's key is used
                // unchanged as the setting's name, which is why the save methods use the same key
                // in both places.
                local.setString(k, v.asString());
            }
            continue;
        }
        const double number = v.asDouble();
        // Empty when the value is not a 32-bit whole number. The fraction case is handled before
        // this result is tested, so the warning can tell a fraction from a number out of range.
        auto whole = CloudRecordKeys::AsInt32(v);
        // The remainder of a division by 1 is the fractional part: 2.5 leaves 0.5 and is a
        // fraction, 3.0 leaves 0 and goes on as a whole number. Infinity and NaN are kept out and
        // meet the whole-number test below.
        const bool fractional =
            v.kind() == vl::DbKind::Double && std::isfinite(number) && std::fmod(number, 1.0) != 0;
        if (fractional) {
            // Floats are kept for the game's node alone, where SetFloatOtherScripts writes them.
            // The size is tested before the cast because converting a double beyond the float
            // range is undefined.
            if (node == Node::Game && k != "PlayerVehicle" &&
                std::abs(number) <= std::numeric_limits<float>::max())
                local.setFloat(k, static_cast<float>(number));
            else
                skip(k, "a fraction where a whole number belongs");
            continue;
        }
        if (!whole) {
            skip(k, "outside the 32-bit range");
            continue;
        }
        const std::int32_t n = *whole;
        // The closing else stores the number as Flag, so another number key accepted by IsGenelKey
        // needs its own branch before it.
        if (node == Node::Genel) {
            if (CloudRecordKeys::IsGenelStringKey(k))
                skip(k, "a number where a text belongs");
            else if (k == "Currency")
                d.Currency = n;
            else if (k == "CurrencyGem")
                d.CurrencyGem = n;
            else if (k == "Cup")
                d.Cup = n;
            else
                d.Flag = n;
        } else if (node == Node::Card) {
            // The optional is read without a test because the switch above has let only known card
            // keys through. CardIndex and the order of kv must agree, or the count lands on
            // another car.
            d.kv[static_cast<std::size_t>(*CloudRecordKeys::CardIndex(k))].kartSayisi = n;
        } else if (node == Node::Chest) {
            d.cv[static_cast<std::size_t>(*CloudRecordKeys::ChestIndex(k))].chestSayisi = n;
        } else if (k == "PlayerVehicle" && (n < 0 || n >= static_cast<int>(cars.size()))) {
            // With 5 cars the indices 0 to 4 are stored, while -1 and 5 are skipped, so the
            // setting cannot point outside the list.
            skip(k, "not an index of the car list");
        } else {
            local.setInt(k, n);
        }
    }
}

// Sends again what the cloud had not confirmed for this user. True means that nothing is left to
// wait for, also when there was nothing to send; false means that at least one write failed, and
// its entry stays queued for the next attempt.
vl::Task<bool> Qorn_Backend::SendPendingWrites() {
    const std::string uid = playerInfos->userId;
    auto queue = world().services().share<PendingCloudWrites>();
    if (!queue || uid.empty()) co_return true;
    auto entries = queue->pendingFor(uid);
    if (entries.empty()) co_return true;
    world().log().message("Sending " + std::to_string(entries.size()) +
                          " saved change(s) the cloud had not confirmed.");
    // Each entry is kept with its write, because the writes are all started first and awaited
    // afterwards, and the right entry has to be acknowledged for each.
    std::vector<std::pair<PendingCloudWrites::Entry, vl::Deferred<vl::Unit>>> sent;
    for (auto& e : entries) {
        auto path = vl::DbPath::parse(e.path);
        vl::DbRef ref = UserRef(uid);
        if (path)
            for (const auto& s : path->segments())
                ref = ref.child(s);
        // An entry whose path gives no usable reference could not be sent at a later attempt
        // either, so it is taken off the queue. It does not count as a failure and does not hold
        // up the download.
        if (!path || !ref.valid()) {
            world().log().warning("Dropped a queued save with a bad path: " + vl::printableText(e.path));
            queue->acknowledge(uid, e.path, e.seq);
            continue;
        }
        sent.emplace_back(e, ref.set(e.value)); // issued in order, so they land in order
    }
    bool ok = true;
    // A failure does not end the loop, so the writes that did succeed are still acknowledged. The
    // log gets only the first failure, as one lost connection can fail them all.
    for (auto& [e, write] : sent) {
        try {
            co_await write;
            queue->acknowledge(uid, e.path, e.seq);
        } catch (const std::exception& ex) {
            if (ok) world().log().error("Failed to send the queued saves: " + messageOf(ex));
            ok = false;
        }
    }
    co_return ok;
}

// Reads Genel, Chest, Card and the game's node before storing any of them, so a failed read among
// these leaves the record alone. Cars and crew are read later, so false can also come after part
// of the data was stored, and callers must not let the player go on with that record.
vl::Task<bool> Qorn_Backend::DownloadFromDatabase() {
    using Node = CloudRecordKeys::Node;
    const std::string uid = playerInfos->userId;
    if (uid.empty()) {
        world().log().error("User ID is null or empty.");
        co_return false;
    }
    try {
        vl::DbRef shared = UserRef(uid).child(Shared);
        vl::DbSnapshot genel = co_await shared.child("Genel").get();
        vl::DbSnapshot chest = co_await shared.child("Chest").get();
        vl::DbSnapshot card = co_await shared.child("Card").get();
        vl::DbSnapshot game;
        if (GameNameUsable()) game = co_await UserRef(uid).child(GameName).get();
        ProcessSnapshot(genel, Node::Genel);
        ProcessSnapshot(chest, Node::Chest);
        ProcessSnapshot(card, Node::Card);
        ProcessSnapshot(game, Node::Game);
        vl::DbSnapshot cars = co_await shared.child("Car").get();
        // Absent or malformed car data is logged but does not fail the download; the crew is still
        // read and the result can be true.
        if (!cars.exists()) {
            world().log().error("Snapshot does not exist for 'Car'.");
        } else if (!cars.value().isMap()) {
            world().log().error("No car data found under the 'Car' node.");
        } else {
            // Cars are fetched one after another through their own references. A car key that
            // forms no valid reference is passed over and the rest are still read.
            for (const vl::DbSnapshot& car : cars.children()) {
                vl::DbRef carRef = shared.child("Car").child(car.key());
                if (!carRef.valid()) continue;
                vl::DbSnapshot one = co_await carRef.get();
                ProcessSnapshot(one, Node::Car);
            }
        }
        // Stands inside the try block, so a failed crew read makes the whole download fail.
        co_await BasitCrewVerileriniCek();
    } catch (const std::exception& e) {
        world().log().error(vl::format("Failed to download: {0}", messageOf(e)));
        co_return false;
    }
    co_return true;
}

// Works in two reads: Crew/Name under the user gives the crew's name, and Crews/name gives its
// logo, frame and points. An empty name, or one that cannot be part of a path, clears the crew
// summary instead.
vl::Task<void> Qorn_Backend::BasitCrewVerileriniCek() {
    const std::string uid = playerInfos->userId;
    vl::DbSnapshot name = co_await UserRef(uid).child("Crew").child("Name").get();
    const std::string crew = name.exists() ? name.value().asString() : std::string();
    if (crew.empty() || CloudRecordKeys::SegmentError(crew)) {
        playerInfos->TumCeteVerileriniTemizle();
        co_return;
    }
    auto& d = playerInfos->OrtakVeriler;
    d.CrewName = crew;
    vl::DbRef crewRef = database ? database->child("Crews").child(crew)
                                 : Cloud()->database().root().child("Crews").child(crew);
    vl::DbSnapshot node = co_await crewRef.get();
    if (!node.exists()) {
        world().log().warning("Çete bilgileri bulunamadı.");
        co_return;
    }
    // A key that is absent, or holds no 32-bit whole number, yields the fallback. The fallbacks
    // equal the cleared state: -1 for the pictures and 0 for the points.
    auto intOr = [&](const char* key, std::int32_t fallback) {
        auto v = node.hasChild(key) ? CloudRecordKeys::AsInt32(node.child(key).value()) : std::nullopt;
        return v.value_or(fallback);
    };
    d.crewLogoNo = intOr("LogoNo", -1);
    d.crewFrameNo = intOr("FrameNo", -1);
    d.crewPoints = intOr("Points", 0);
}

// ---------------------------------------------------------------- start-up and restore

void Qorn_Backend::onFirstFrame() {
    spawn(StartUp(), "gateway start-up");
}

// Picks the first panel and then wires the buttons whatever the outcome, since the player needs
// the check-again button most when start-up has failed.
vl::Task<void> Qorn_Backend::StartUp() {
    const bool ready = co_await InitializeBackend();
    if (!ready) {
        // Without the services there is nothing to restore: offer to try again.
        show(LoadingPanel, false);
        show(noInternetPanel, true);
        setText(NoInternetStatusText, "The online services are not available. Try again.");
    } else if (CheckInternetConnection()) {
        // Spawned and not awaited, so the buttons are wired without waiting for the restore, which
        // depends on the network.
        spawn(CheckIfUserExists(), "restore");
    } else {
        show(LoadingPanel, false);
        show(noInternetPanel, true);
    }
    // A button that the scene does not provide is skipped in the loop below. A new button needs
    // its pair in this table, or pressing it does nothing.
    const std::pair<vl::Ref<vl::ui::Button>*, void (Qorn_Backend::*)()> wiring[] = {
        {&checkAgainButton, &Qorn_Backend::CheckAgainButtonClicked},
        {&guestButton, &Qorn_Backend::GuestButtonClicked},
        {&loginEmailButton, &Qorn_Backend::LoginEmailButtonClicked},
        {&registerButton, &Qorn_Backend::RegisterButtonClicked},
        {&loginGuestButton, &Qorn_Backend::LoginGuestButtonClicked},
        {&startGameButton, &Qorn_Backend::StartGameButtonClicked},
        {&signOutButton, &Qorn_Backend::SignOutButtonClicked},
        {&sendLoginInfoButton, &Qorn_Backend::SendLoginInfoButtonClicked},
        {&sendRegisterInfoButton, &Qorn_Backend::SendRegisterInfoButtonClicked},
        {&deleteAccountButton, &Qorn_Backend::HandleDeleteAccountAndSignOut},
        {&LinkAccountPanelButton, &Qorn_Backend::OpenLinkAccountPanel},
        {&LinkAccountNowButton, &Qorn_Backend::LinkAccountNowButtonClicked},
        {&PasswordResetButton, &Qorn_Backend::OpenPasswordResetPanel},
        {&SendResetPasswordButton, &Qorn_Backend::SendResetPasswordButtonClicked},
    };
    // The buttons die with the sign-in scene while the gateway lives on, so the subscription
    // ends with whichever goes first: the button drops it, and a dead gateway is skipped.
    std::weak_ptr<vl::Component> self = weak_from_this();
    for (auto [button, handler] : wiring)
        if (vl::ui::Button* b = button->get())
            b->clicked.subscribe([this, h = handler] { (this->*h)(); },
                                 [self] {
                                     // Holding the component does not prove that it is still in
                                     // use: it can have been destroyed while something keeps a
                                     // reference, so both are asked.
                                     auto s = self.lock();
                                     return s && s->isAlive();
                                 });
    world().settings().setInt("initialized", 0);
}

// Sets auth and database only once the services report that they are available. Until then auth
// stays empty, which the sign-in tasks check before they use it. It can be called again, as the
// check-again button does.
vl::Task<bool> Qorn_Backend::InitializeBackend() {
    try {
        vl::CloudClient* cloud = Cloud();
        // This starting value covers a missing client, so that case takes the same failure branch
        // as a service that is not ready. Getting past the test therefore also proves that cloud
        // is not null.
        std::string status = "unavailable";
        if (cloud) status = co_await cloud->auth().checkReadiness();
        if (status != "available") {
            world().log().error(vl::format("Failed to initialize Backend with {0}", status));
            co_return false;
        }
        auth = &cloud->auth();
        database = cloud->database().root();
    } catch (const std::exception& e) {
        world().log().error(vl::format("Failed to initialize Backend: {0}", messageOf(e)));
        co_return false;
    }
    co_return true;
}

// When the device offers no application service the answer is yes, so that the sign-in is not
// blocked for lack of information. A yes means only that a network seems reachable, not that the
// database answers.
bool Qorn_Backend::CheckInternetConnection() {
    auto& app = vl::Device::of(world()).application;
    return !app || app->reachability() != vl::Reachability::NotReachable;
}

// Removes all settings, TutorialRace included, so the next start leads to the tutorial unless that
// setting has been stored again or tutorialiGec is set.
void Qorn_Backend::WipeLocalStore() {
    world().settings().removeAll();
}

// A guest is offered to link an e-mail address; an account that is not anonymous is offered
// deletion instead.
void Qorn_Backend::ShowAccountButtons(bool anonymous) {
    showButton(LinkAccountPanelButton, anonymous);
    showButton(LinkYourAccountButton, anonymous);
    showButton(deleteAccountButton, !anonymous);
}

// The common end of the restore, the guest sign-in, the registration and the e-mail sign-in. The
// name is read from the record, so the record must be filled before this call. The status text is
// emptied to remove an earlier message, such as a failed deletion.
void Qorn_Backend::ShowWelcome(bool anonymous) {
    ShowAccountButtons(anonymous);
    setText(PlayerNameShowerWellcomePanel, playerInfos->OrtakVeriler.PlayerName);
    setText(WelcomeStatusText, "");
    show(LoadingPanel, false);
    show(welcomePanel, true);
    world().log().message("Signed in as " + playerInfos->OrtakVeriler.PlayerName + ".");
}

// Has to run before the first save of an account, because Write files each save under userId. The
// record is cleared only when it belonged to a different user; with no previous id, or the same
// one, its values stay.
void Qorn_Backend::BeginAccount(const std::string& uid) {
    if (!playerInfos->userId.empty() && playerInfos->userId != uid)
        playerInfos->PlayerInfosVerileriniTemizle();
    playerInfos->userId = uid;
}

// Restores the account that the sign-in service still remembers. The order is fixed: the record is
// cleared, the user id is set, queued saves are sent, then the download runs. Clearing later would
// erase the id, and the last two steps both need it.
vl::Task<void> Qorn_Backend::CheckIfUserExists() {
    if (!auth) co_return;
    user = auth->currentUser();
    if (!user) {
        show(LoadingPanel, false);
        show(selectLoginTypePanel, true);
        // With nobody signed in, settings and record left by an earlier account are removed before
        // the next one can begin.
        WipeLocalStore();
        playerInfos->PlayerInfosVerileriniTemizle();
        world().log().message("No player is signed in: showing the sign-in choices.");
        co_return;
    }
    show(LoadingPanel, true);
    playerInfos->PlayerInfosVerileriniTemizle();
    playerInfos->userId = user->uid;
    const bool sent = co_await SendPendingWrites();
    // A failed send also rules out the download: the cloud would still hold the older values, and
    // loading them would undo changes that are waiting in the queue.
    const bool downloaded = sent && co_await DownloadFromDatabase();
    if (!downloaded) {
        // The account stays signed in: a retry downloads again once the service answers.
        show(LoadingPanel, false);
        show(noInternetPanel, true);
        setText(NoInternetStatusText,
                "Your progress could not be loaded. Check the connection and try again.");
        world().log().warning("The record could not be downloaded; the sign-in is kept for a retry.");
        co_return;
    }
    if (playerInfos->HasPlayerName()) {
        ShowWelcome(user->anonymous);
    } else if (user->anonymous) {
        // A guest account cannot be entered again once signed out: keep it and ask for a name.
        world().log().error(
            "Databasede PlayerName bulunamadi; the guest account is kept and asked for a name.");
        show(LoadingPanel, false);
        show(enterGuestPanel, true);
        setText(EnterGuestStatusText, "Choose a player name.");
    } else {
        // An e-mail account without a name can be entered again, so it is signed out and the
        // player returns to the sign-in choices. Store, record and cached user are cleared
        // together so that none of them refers to the account that was left.
        world().log().error(
            "Databasede PlayerName bulunamadi, tekrardan giris yapilmak uzere cikis yapildi.");
        show(LoadingPanel, false);
        show(selectLoginTypePanel, true);
        WipeLocalStore();
        world().log().message("prefler silindi");
        playerInfos->PlayerInfosVerileriniTemizle();
        auth->signOut();
        user.reset();
    }
}

// While the device is offline the panel simply stays. Otherwise the restore runs directly if the
// services were already set up; if not, they are initialised first and the panel comes back should
// that fail.
void Qorn_Backend::CheckAgainButtonClicked() {
    if (!CheckInternetConnection()) return;
    show(noInternetPanel, false);
    setText(NoInternetStatusText, "");
    if (BackendReady()) {
        spawn(CheckIfUserExists(), "restore");
    } else {
        show(LoadingPanel, true);
        // The lambda takes the gateway as a parameter instead of capturing it. Parameters are
        // copied into the coroutine's own frame, while a capture would be gone with the temporary
        // lambda at the first wait.
        spawn(
            [](Qorn_Backend* self) -> vl::Task<void> {
                if (co_await self->InitializeBackend()) {
                    co_await self->CheckIfUserExists();
                } else {
                    show(self->LoadingPanel, false);
                    show(self->noInternetPanel, true);
                    setText(self->NoInternetStatusText, "The online services are not available. Try again.");
                }
            }(this),
            "retry start-up");
    }
}

void Qorn_Backend::GuestButtonClicked() {
    show(selectLoginTypePanel, false);
    show(enterGuestPanel, true);
}

void Qorn_Backend::LoginEmailButtonClicked() {
    show(selectLoginTypePanel, false);
    show(loginEmailPanel, true);
}

void Qorn_Backend::RegisterButtonClicked() {
    show(selectLoginTypePanel, false);
    show(registerPanel, true);
}

void Qorn_Backend::StartGameButtonClicked() {
    show(StartingGamePanel, true);
    show(LoadingPanel, true);
    show(welcomePanel, false);
    // The tutorial is loaded until TutorialRace is stored as 1; a setting that does not exist
    // counts as 0. Setting tutorialiGec leads to the main menu in either case.
    const bool menu = world().settings().getInt("TutorialRace", 0) == 1 || tutorialiGec;
    world().scenes().load(menu ? "Main Menu" : "Tutorial");
}

// ---------------------------------------------------------------- accounts

std::string Qorn_Backend::GetRandomNumber() {
    // The suffix tells apart players who typed the same name, though two can still draw the same
    // number. Its "#" matters elsewhere: RemovePlayerNodes replaces it to find the player's cup
    // entry.
    return "#" + std::to_string(world().random().range(100, 1000));
}

void Qorn_Backend::LoginGuestButtonClicked() {
    const std::string typed = textOf(guestNameInputField);
    show(enterGuestPanel, false);
    show(LoadingPanel, true);
    // The typed name is checked before the suffix is added, so an empty one is reported as such.
    auto refuse = [&](const char* why) {
        show(enterGuestPanel, true);
        show(LoadingPanel, false);
        setText(EnterGuestStatusText, why);
    };
    if (typed.empty()) return refuse("Player name cannot be empty.");
    if (typed.size() < 2) return refuse("Minimum PlayerName Lenght 2");
    spawn(SignInAnonymous(typed + GetRandomNumber()), "guest sign-in");
}

// Expects the name with its suffix already attached. A guest who is still signed in only gets the
// name saved; otherwise a new guest account is made and given its starting coins and chest.
vl::Task<void> Qorn_Backend::SignInAnonymous(std::string PlayerName) {
    auto refuse = [&](const std::string& why) {
        show(enterGuestPanel, true);
        show(LoadingPanel, false);
        setText(EnterGuestStatusText, why);
    };
    if (PlayerName.empty()) co_return refuse("Player name cannot be empty.");
    // The suffix takes at least four characters, so one typed letter gives 5 and is refused, while
    // two give 6 and pass. A change to the suffix's length has to be followed here.
    if (PlayerName.size() <= 5) co_return refuse("Minimum PlayerName Lenght 2");
    if (!auth) co_return refuse("The online services are not available.");
    // A kept guest whose name never reached the cloud keeps its account; it only needs a name.
    if (auto kept = auth->currentUser(); kept && kept->anonymous && kept->uid == playerInfos->userId) {
        // No coins or chest are added on this path, so naming a kept guest does not hand out the
        // starting gift a second time.
        StringVerisiniKaydet("PlayerName", PlayerName);
        user = kept;
        ShowWelcome(true);
        show(enterGuestPanel, false);
        co_return;
    }
    try {
        vl::AuthUser signedIn = co_await auth->signInAsGuest();
        user = signedIn;
        // Must come before the three saves below, which are refused while userId is empty and
        // would go to the former account if it still held the old id.
        BeginAccount(signedIn.uid);
        GoldDegis(2000);
        ChestVerisiniDegistir(0, 1);
        StringVerisiniKaydet("PlayerName", PlayerName);
        ShowWelcome(true);
    } catch (const std::exception& e) {
        world().log().error(vl::format("Failed to sign in anonymously: {0}", messageOf(e)));
        refuse(messageOf(e));
    }
}

// The form is hidden while the request runs; the task shows it again with a reason if the
// registration fails.
void Qorn_Backend::SendRegisterInfoButtonClicked() {
    show(registerPanel, false);
    show(LoadingPanel, true);
    spawn(CreateUserWithEmailAndPasswordAsync(), "registration");
}

// The fields are read before the first wait, so later changes in the form have no effect. The
// checks stop at the first failure, and the service is not asked until they have all passed.
vl::Task<void> Qorn_Backend::CreateUserWithEmailAndPasswordAsync() {
    const std::string typed = textOf(playerNameInputField);
    const std::string email = textOf(RegisterEmailInputField);
    const std::string password = textOf(RegisterPasswordInputField);
    std::string failure;
    if (typed.empty())
        failure = "Player name cannot be empty.";
    else if (typed.size() < 2)
        failure = "Minimum PlayerName Lenght 2";
    else if (password != textOf(RegisterPasswordRepeatInputField))
        failure = "Passwords do not match.";
    else if (!auth)
        failure = "The online services are not available.";
    if (failure.empty()) {
        try {
            vl::AuthUser created = co_await auth->registerWithEmail(email, password);
            user = created;
            BeginAccount(created.uid);
            // The suffix is drawn once and kept in the record, so the name shown on the panel and
            // the name saved to the cloud are the same.
            playerInfos->OrtakVeriler.PlayerName = typed + GetRandomNumber();
            setText(PlayerNameShowerWellcomePanel, playerInfos->OrtakVeriler.PlayerName);
            GoldDegis(2000);
            ChestVerisiniDegistir(0, 1);
            StringVerisiniKaydet("PlayerName", playerInfos->OrtakVeriler.PlayerName);
            show(registerPanel, false);
            ShowWelcome(false);
            co_return;
        } catch (const std::exception& e) {
            failure = messageOf(e);
        }
    }
    // Reached by a failed check as well as by a failed registration, since success has returned
    // above. Both put the form back with the reason.
    setText(RegisterStatusText, failure);
    show(LoadingPanel, false);
    show(registerPanel, true);
}

void Qorn_Backend::SendLoginInfoButtonClicked() {
    show(LoadingPanel, true);
    show(loginEmailPanel, false);
    spawn(SignInWithEmailAndPasswordAsync(), "e-mail sign-in");
}

// Keeps the order that CheckIfUserExists uses: the user id first, then the queued saves, then the
// download. If one of the last two fails, the account is signed out again and the form returns
// with a message.
vl::Task<void> Qorn_Backend::SignInWithEmailAndPasswordAsync() {
    std::string failure;
    if (!auth) {
        failure = "The online services are not available.";
    } else {
        try {
            vl::AuthUser signedIn =
                co_await auth->signInWithEmail(textOf(LoginEmailInputField), textOf(LoginPasswordInputField));
            user = signedIn;
            BeginAccount(signedIn.uid);
            const bool sent = co_await SendPendingWrites();
            if (sent && co_await DownloadFromDatabase()) {
                show(loginEmailPanel, false);
                ShowWelcome(signedIn.anonymous);
                co_return;
            }
            // An e-mail account can be entered again: sign out rather than play on a partial record.
            failure = "Your progress could not be loaded. Try again.";
            playerInfos->PlayerInfosVerileriniTemizle();
            auth->signOut();
            user.reset();
        } catch (const std::exception& e) {
            failure = messageOf(e);
        }
    }
    // The common end of the failures: no service, a refused sign-in or a record that did not load.
    // A successful sign-in has returned before this.
    show(LoadingPanel, false);
    show(loginEmailPanel, true);
    setText(LoginEmailStatusText, failure);
}

void Qorn_Backend::OpenLinkAccountPanel() {
    show(welcomePanel, false);
    show(LinkAccountPanel, true);
    setText(LinkingPlayerName, playerInfos->OrtakVeriler.PlayerName);
}

void Qorn_Backend::LinkAccountNowButtonClicked() {
    show(LinkAccountPanel, false);
    show(LoadingPanel, true);
    const std::string email = textOf(LinkAccountEmail);
    const std::string password = textOf(LinkAccountPassword);
    // Compared before the request is made, because a mistyped password would otherwise become the
    // password of the linked account.
    if (password != textOf(LinkAccountPasswordRepeat)) {
        world().log().error("Passwords do not match.");
        setText(LinkAccountStatusText, "Passwords not match.");
        show(LinkAccountPanel, true);
        show(LoadingPanel, false);
        return;
    }
    spawn(LinkAccountRoutine(email, password), "account link");
}

// A refused link is handled inside LinkWithCredentialsAsync. This catches what is thrown outside
// that method's own try block, so the form comes back and the loading panel does not stay up.
vl::Task<void> Qorn_Backend::LinkAccountRoutine(std::string email, std::string password) {
    try {
        co_await LinkWithCredentialsAsync(std::move(email), std::move(password));
    } catch (const std::exception& e) {
        world().log().error(vl::format("Failed to link account: {0}", messageOf(e)));
        setText(LinkAccountStatusText, messageOf(e));
        show(LinkAccountPanel, true);
        show(LoadingPanel, false);
    }
}

vl::Task<void> Qorn_Backend::LinkWithCredentialsAsync(std::string email, std::string password) {
    // Asked anew from the sign-in service, so the test below judges the account that is signed in
    // now and not an earlier copy.
    user = auth ? auth->currentUser() : std::nullopt;
    if (!user || !user->anonymous) {
        // Only a guest can be linked: put the form back with the reason.
        setText(LinkAccountStatusText,
                user ? "This account already has an e-mail address." : "No player is signed in.");
        show(LoadingPanel, false);
        show(LinkAccountPanel, true);
        co_return;
    }
    try {
        // No BeginAccount, save or download follows: the record and its userId stay as they are,
        // and later saves go on under the same id.
        vl::AuthUser linked = co_await auth->linkWithEmail(email, password);
        user = linked;
        show(LoadingPanel, false);
        show(LinkAccountPanel, false);
        show(welcomePanel, true);
        ShowAccountButtons(linked.anonymous);
    } catch (const std::exception& e) {
        world().log().error(vl::format("Failed to link anonymous account: {0}", messageOf(e)));
        setText(LinkAccountStatusText, messageOf(e));
        show(LinkAccountPanel, true);
        show(LoadingPanel, false);
    }
}

void Qorn_Backend::OpenPasswordResetPanel() {
    show(PasswordResetPanel, true);
}

void Qorn_Backend::SendResetPasswordButtonClicked() {
    spawn(SendResetPassword(textOf(ResetPasswordEmail)), "password reset");
}

vl::Task<void> Qorn_Backend::SendResetPassword(std::string email) {
    try {
        // Thrown so that a missing service takes the same way out as a refused request, with a log
        // entry and the reason on the panel, which stays open.
        if (!auth) throw vl::OperationError("The online services are not available.");
        co_await auth->sendPasswordReset(email);
        show(PasswordResetPanel, false);
        show(loginEmailPanel, true);
    } catch (const std::exception& e) {
        world().log().error(vl::format("Failed to send password reset email: {0}", messageOf(e)));
        setText(PasswordResetStatusText, messageOf(e));
    }
}

void Qorn_Backend::HandleDeleteAccountAndSignOut() {
    spawn(DeleteAccountAndSignOut(), "account deletion");
}

// Removes the player from the Crews tree first and the user's own Crew node last, because that
// node says which crew and which application to clean up. If a step fails on the way, a new
// attempt can still find them.
vl::Task<void> Qorn_Backend::LeaveCrew(std::string uid) {
    vl::DbRef root = database ? *database : Cloud()->database().root();
    vl::DbSnapshot crewNode = co_await UserRef(uid).child("Crew").get();
    if (!crewNode.exists()) co_return;
    if (crewNode.hasChild("Application")) {
        const std::string applied = crewNode.child("Application").value().asString();
        // A name read from the database becomes part of a path that is about to be removed, so one
        // that cannot be a segment is left alone.
        if (!CloudRecordKeys::SegmentError(applied))
            co_await root.child("Crews").child(applied).child("Applications").child(uid).remove();
    }
    if (crewNode.hasChild("Name")) {
        const std::string crew = crewNode.child("Name").value().asString();
        if (!CloudRecordKeys::SegmentError(crew)) {
            co_await root.child("Crews").child(crew).child("Members").child(uid).remove();
            // Read after the removal, so this player is no longer counted: with one other member
            // the crew stays, and with none the whole crew node is removed.
            vl::DbSnapshot members = co_await root.child("Crews").child(crew).child("Members").get();
            if (!members.exists() || members.childrenCount() == 0) {
                co_await root.child("Crews").child(crew).remove();
                world().log().message("Çete tamamen kaldırıldı: " + crew);
            }
        }
    }
    co_await UserRef(uid).child("Crew").remove();
    playerInfos->TumCeteVerileriniTemizle();
}

// The order matters: LeaveCrew reads the Crew node below the user, and the last step removes that
// node with everything beside it.
vl::Task<void> Qorn_Backend::RemovePlayerNodes(std::string uid) {
    co_await LeaveCrew(uid);
    // The cup table lists a player under the name with "#" as "@", once a score was submitted.
    if (world().settings().getInt("LastUpdatedPlayerCupRank", 0) > 0 && GameNameUsable() &&
        !CloudRecordKeys::SegmentError(LeaderBoardName)) {
        // A player named Ab#123 is listed as Ab@123, so the same replacement is made here to reach
        // the entry.
        std::string key = playerInfos->OrtakVeriler.PlayerName;
        std::replace(key.begin(), key.end(), '#', '@');
        vl::DbRef entry = (database ? *database : Cloud()->database().root())
                              .child("GameData")
                              .child(LeaderBoardName)
                              .child("Leaderboards")
                              .child("PlayerCupRank")
                              .child(key);
        if (entry.valid()) co_await entry.remove();
    }
    // Dropped before the user's node is removed, since a queued save sent afterwards would create
    // part of that node again.
    PendingWrites().dropFor(uid);
    co_await UserRef(uid).remove();
}

// The database nodes are removed first, while the player is still signed in, and the account
// itself afterwards. Local data is cleared only when both have succeeded; until then a failure
// leads back to the welcome panel.
vl::Task<void> Qorn_Backend::DeleteAccountAndSignOut() {
    show(welcomePanel, false);
    show(LoadingPanel, true);
    user = auth ? auth->currentUser() : std::nullopt;
    if (!user) {
        show(LoadingPanel, false);
        show(selectLoginTypePanel, true);
        world().log().error("No user is currently signed in.");
        co_return;
    }
    try {
        co_await RemovePlayerNodes(user->uid);
        co_await auth->deleteAccount();
    } catch (const std::exception& e) {
        // Still signed in, record and store untouched: back to the welcome panel with the reason.
        world().log().error(vl::format("DeleteAsync encountered an error: {0}", messageOf(e)));
        show(LoadingPanel, false);
        show(welcomePanel, true);
        setText(WelcomeStatusText, "The account could not be deleted: " + messageOf(e));
        co_return;
    }
    world().log().message("User account deleted successfully.");
    // Reached only after the service has deleted the account, because a failure has returned
    // above; what follows cannot be undone.
    WipeLocalStore();
    world().log().message("prefler silindi");
    world().log().message("PlayerInfos verilerini temizliyorum");
    playerInfos->PlayerInfosVerileriniTemizle();
    auth->signOut();
    user.reset();
    show(welcomePanel, false);
    show(LoadingPanel, false);
    show(selectLoginTypePanel, true);
}

// The user is asked for before signOut, as a guest's uid is needed to drop its queue. The queue of
// an e-mail account is kept, and SendPendingWrites delivers it at that account's next sign-in.
void Qorn_Backend::SignOutButtonClicked() {
    WipeLocalStore();
    // A guest's unsent saves can never be sent once it has signed out.
    if (auto current = auth ? auth->currentUser() : std::nullopt; current && current->anonymous)
        PendingWrites().dropFor(current->uid);
    playerInfos->PlayerInfosVerileriniTemizle();
    if (auth) auth->signOut();
    user.reset();
    show(welcomePanel, false);
    show(selectLoginTypePanel, true);
}

// --- Crews and leaderboards ---

namespace {
// Logs the request and appends it to crewRequests as text, in the order of the calls. The first
// word is the request's name and any arguments follow, separated by spaces.
void Request(Qorn_Backend& g, std::string what) {
    g.world().log().message("Crew and leaderboard request: " + what);
    g.crewRequests.push_back(std::move(what));
}
} // namespace

void Qorn_Backend::GonderilecekScoreVarmi() {
    Request(*this, "GonderilecekScoreVarmi");
}
void Qorn_Backend::CheckCrewInfo() {
    Request(*this, "CheckCrewInfo");
}
void Qorn_Backend::LeaveCrewOrCancelApplications() {
    Request(*this, "LeaveCrewOrCancelApplications");
}
void Qorn_Backend::ListCrewMembersAndApplications() {
    Request(*this, "ListCrewMembersAndApplications");
}
void Qorn_Backend::JoinCrew(const std::string& crewName) {
    Request(*this, "JoinCrew " + crewName);
}
// The crew name comes before the two numbers: a crew Wolves with logo 3 and frame 1 gives
// "CreateCrew Wolves 3 1". A name may contain spaces itself, so the numbers are best found from
// the end.
void Qorn_Backend::CreateCrew(const std::string& crewName, int logoNo, int frameNo) {
    Request(*this, "CreateCrew " + crewName + " " + std::to_string(logoNo) + " " + std::to_string(frameNo));
}
void Qorn_Backend::UpdatePlayerCupRankUI() {
    Request(*this, "UpdatePlayerCupRankUI");
}
void Qorn_Backend::UpdateUpdateCrewRankUI() {
    Request(*this, "UpdateUpdateCrewRankUI");
}

// The request is recorded in any case, but the figures in the record change only for a player with
// a crew. The same amount goes to both: a contribution of 40 and 900 crew points become 65 and 925
// with an amount of 25. Both sums stop at the 32-bit limits.
void Qorn_Backend::ChangeContributionAndCrewPointsAsync(int amount) {
    Request(*this, "ChangeContributionAndCrewPointsAsync " + std::to_string(amount));
    auto& d = playerInfos->OrtakVeriler;
    if (d.CrewName.empty()) return;
    d.crewYourContribution = clampedSum(d.crewYourContribution, amount);
    d.crewPoints = clampedSum(d.crewPoints, amount);
}
