/*
 * Puts stickers on the four sides of a car and keeps their placement. The numbers 0 to 3 tie
 * everything together: projector, worn index, holder, saved keys and network entries all use the
 * same location number. ApplyDecals blanks the car, takes the worn indices from the loadout, shows
 * those decals, then restores the placements: straight from the settings when there is no gameplay
 * manager, otherwise by sending them as one message. Received messages go through
 * ParseStickerDataList and ApplyStickerDataList. Upgrade changes a decal and saves, while
 * VerileirBackendVePrefeKaydet stores the placements.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"

#include "engine/base/Text.h"
#include "engine/core/World.h"
#include "engine/net/NetObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/ui/Widgets.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Decal.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <charconv>
#include <cmath>

namespace {
// These prefixes followed by the holder number form the suffix of a saved key. Changing one leaves
// placements already stored under the old name unread.
const char* const kPos = "StickerPos_";
const char* const kRot = "StickerRot_";
const char* const kScale = "StickerScale_";
const char* const kSpin = "StickerSingleRot_";

// An all-zero vector is treated as "no value" by the saving code and, for scales, by the code that
// applies them.
bool isZero(vl::Vec3 v) {
    return vl::nearlyEqual(v, vl::Vec3{0, 0, 0});
}
// Exact comparison on purpose of meaning: (0, 0, 0, 0) is no rotation at all and marks an empty
// entry, whereas the identity (0, 0, 0, 1) counts as a value.
bool anyNonZero(vl::Quat q) {
    return q.x != 0 || q.y != 0 || q.z != 0 || q.w != 0;
}
// The two overloads keep NaN and infinity in received stickers away from the transforms.
bool finite(vl::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(vl::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

// The inverse of SplitFloats: {1, 0.5, -2} becomes "1|0.5|-2".
std::string Qelv_VehicleUpgrade_DecalManager::JoinFloats(const float* values, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += '|';
        char buf[64];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // float, with a point in every locale. Fixed format avoids exponents, and 64 characters
        // hold even the longest float written this way.
        const auto r = std::to_chars(buf, buf + sizeof buf, values[i], std::chars_format::fixed);
        out.append(buf, r.ec == std::errc{} ? r.ptr : buf);
    }
    return out;
}

// All or nothing: one bad field or a wrong number of fields discards the whole text. "1|2|3" with
// count 3 gives {1, 2, 3}; with count 4 it gives nothing.
std::optional<std::vector<float>> Qelv_VehicleUpgrade_DecalManager::SplitFloats(const std::string& text,
                                                                                int count) {
    std::vector<float> out;
    std::size_t start = 0;
    // The field after the last bar is parsed before the loop ends, so "1|2|" has three fields, the
    // last one empty.
    while (true) {
        const std::size_t bar = text.find('|', start);
        const auto field =
            std::string_view(text).substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const auto v = vl::parseFloat(field);
        if (!v || !std::isfinite(*v)) return std::nullopt;
        out.push_back(*v);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (static_cast<int>(out.size()) != count) return std::nullopt;
    return out;
}

// Fixes the numbering 0 front, 1 back, 2 left, 3 right that the loops over LocationCount rely on.
// A number outside it gives null.
Qelv_VehicleUpgrade_Decal* Qelv_VehicleUpgrade_DecalManager::DecalOf(int location) {
    switch (location) {
    case 0:
        return decalFront.get();
    case 1:
        return decalBack.get();
    case 2:
        return decalLeft.get();
    case 3:
        return decalRight.get();
    default:
        return nullptr;
    }
}

// An unknown location answers -1, the same as a location without a decal.
int Qelv_VehicleUpgrade_DecalManager::IndexAt(int location) const {
    switch (location) {
    case 0:
        return index_decalFront;
    case 1:
        return index_decalBack;
    case 2:
        return index_decalLeft;
    case 3:
        return index_decalRight;
    default:
        return -1;
    }
}

// Null means a number out of range or an empty slot, so callers can pass an unchecked number and
// need only test the result.
vl::Entity* Qelv_VehicleUpgrade_DecalManager::Holder(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= stickerTutucular.size()) return nullptr;
    return stickerTutucular[i].get();
}

void Qelv_VehicleUpgrade_DecalManager::ShowHolder(int i, bool shown) {
    if (auto* h = Holder(i)) h->setActive(shown);
}

std::shared_ptr<vl::Material> Qelv_VehicleUpgrade_DecalManager::DecalAt(int i) {
    // -1 is the normal value for "nothing worn", so it returns before IndexUsable is asked.
    if (i == -1 || !IndexUsable(i, decals.size(), "Decal")) return nullptr;
    return decals[i];
}

// Compares pointers, not contents. With decals {A, B, A}, looking up A gives 2, since the last
// match wins. Empty entries are skipped, so a null material gives -1.
int Qelv_VehicleUpgrade_DecalManager::FindMaterialIndex(const std::shared_ptr<vl::Material>& m) const {
    int found = -1;
    for (std::size_t i = 0; i < decals.size(); ++i)
        if (decals[i] && decals[i] == m) found = static_cast<int>(i);
    return found;
}

// The customizer's save file name keeps the saved placements of different cars apart. It is empty
// without a car or customizer, which VerileirBackendVePrefeKaydet takes as a reason to stop.
std::string Qelv_VehicleUpgrade_DecalManager::CarKey() {
    auto* root = CarController();
    auto* customizer = root ? root->Customizer() : nullptr;
    return customizer ? customizer->saveFileName : std::string();
}

void Qelv_VehicleUpgrade_DecalManager::Initialize() {
    ApplyDecals(true);
}

// Differs from Initialize only in leaving the saved placements alone.
void Qelv_VehicleUpgrade_DecalManager::InitializeStickerKayitsiz() {
    ApplyDecals(false);
}

void Qelv_VehicleUpgrade_DecalManager::ApplyDecals(bool restorePlacements) {
    // Blanking comes first, because the loop below sets only the worn locations; a decal from an
    // earlier call would otherwise stay visible on the rest.
    if (decal_Null)
        for (int l = 0; l < LocationCount; ++l)
            if (auto* d = DecalOf(l)) d->SetDecal(decal_Null);
    // Without a loadout the indices already held here are used.
    if (auto* loadout = Loadout()) {
        index_decalFront = loadout->decalIndexFront;
        index_decalBack = loadout->decalIndexBack;
        index_decalLeft = loadout->decalIndexLeft;
        index_decalRight = loadout->decalIndexRight;
    }
    for (auto& h : stickerTutucular)
        if (auto* holder = h.get()) holder->setActive(false);
    // With no decals to choose from the car is left blank with its holders hidden, and neither the
    // menu nor the placements are touched.
    if (decals.empty()) return;
    drav_MainMenuManager = vl::refTo(Drav_MainMenuManager::Instance());
    auto* hub = drav_MainMenuManager.get();
    for (int l = 0; l < LocationCount; ++l) {
        int* index = l == 0   ? &index_decalFront
                     : l == 1 ? &index_decalBack
                     : l == 2 ? &index_decalLeft
                              : &index_decalRight;
        // An index that doesn't fit the decal list turns into -1 here, so the array access below
        // stays in range. The loadout's own number isn't changed.
        if (*index != -1 && !IndexUsable(*index, decals.size(), "Decal")) *index = -1;
        const bool worn = *index != -1;
        if (worn) {
            ShowHolder(l, true);
            if (auto* d = DecalOf(l)) d->SetDecal(decals[*index]);
        }
        // Called for empty locations too, with -1, so the menu also hears about a location that
        // wears nothing.
        if (hub) hub->ShowWornSticker(l, worn ? *index : -1);
    }
    if (!restorePlacements) return;
    auto* root = CarController();
    drav_GameplayManager = vl::refTo(Drav_GameplayManager::Instance());
    // No gameplay manager means the placements are applied on the spot. With one they are sent out
    // instead, except when the car's BurasiTutorial is set.
    if (!drav_GameplayManager)
        LocalPrefsVerileriniYaz();
    else if (!(root && root->BurasiTutorial))
        LocalPrefsVerileriniYazNetplay();
}

void Qelv_VehicleUpgrade_DecalManager::UpgradeWithoutSave(int location, std::shared_ptr<vl::Material> m) {
    auto* decal = DecalOf(location);
    if (location < 0 || location >= LocationCount) {
        world().log().warning("Sticker location " + std::to_string(location) + " is not one of 0 to 3.");
        return;
    }
    // The lookup has to precede the std::move below, after which m is empty and would be found
    // nowhere.
    const int index = FindMaterialIndex(m);
    if (decal) decal->SetDecal(std::move(m));
    (location == 0   ? index_decalFront
     : location == 1 ? index_decalBack
     : location == 2 ? index_decalLeft
                     : index_decalRight) = index;
    ShowHolder(location, true);
}

void Qelv_VehicleUpgrade_DecalManager::Upgrade(int location, std::shared_ptr<vl::Material> m) {
    if (location < 0 || location >= LocationCount) {
        // Passed on only to get its warning; returning here keeps a bad location from causing a
        // save.
        UpgradeWithoutSave(location, std::move(m));
        return;
    }
    UpgradeWithoutSave(location, std::move(m));
    RefreshAndSave();
}

// Changes only what is visible. The worn indices stay, so the decals can be applied again.
void Qelv_VehicleUpgrade_DecalManager::DisableAll() {
    for (int l = 0; l < LocationCount; ++l)
        if (auto* d = DecalOf(l); d && decal_Null) d->SetDecal(decal_Null);
    for (auto& h : stickerTutucular)
        if (auto* holder = h.get()) holder->setActive(false);
}

// Shows every holder but blanks the projectors, so a decal appears only once one is set again.
void Qelv_VehicleUpgrade_DecalManager::EnableAll() {
    for (int l = 0; l < LocationCount; ++l)
        if (auto* d = DecalOf(l); d && decal_Null) d->SetDecal(decal_Null);
    for (auto& h : stickerTutucular)
        if (auto* holder = h.get()) holder->setActive(true);
}

void Qelv_VehicleUpgrade_DecalManager::Restore() {
    DisableAll();
}

// For a car key "Car1" and the suffix "StickerPos_0" the settings are checked under
// "Car1_StickerPos_0", the form readKey builds. The gateway gets car and suffix separately;
// without a gateway nothing is stored.
void Qelv_VehicleUpgrade_DecalManager::SaveKey(const std::string& suffix, const std::string& value) {
    const std::string car = CarKey();
    // A value the store already holds is not written again (the cloud got it with the first
    // write, or gets it from the queue of unsent writes).
    if (world().settings().has(car + "_" + suffix) &&
        world().settings().getString(car + "_" + suffix) == value)
        return;
    // The car's own world, also when called outside its frame.
    if (auto* gateway = Qorn::Wyl(world()).OF) gateway->StickerVerisiniKaydetWithCarNo(suffix, value, car);
}

void Qelv_VehicleUpgrade_DecalManager::VerileirBackendVePrefeKaydet() {
    const std::string car = CarKey();
    if (car.empty()) return;
    // Placements are stored only for an owned car, one whose "Owned" setting is exactly 1.
    if (world().settings().getInt(car + "Owned") != 1) {
        world().log().message("Bu arac satin alinmadigi icin backend veri gonderilmedi");
        return;
    }
    // The position list sets how many holders are visited. The other lists may be shorter, hence
    // the size test before each access.
    for (std::size_t i = 0; i < stickerTutucuPos.size(); ++i) {
        const std::string n = std::to_string(i);
        const vl::Vec3 p = stickerTutucuPos[i];
        // A zero position counts as not set and is not written, so a value saved earlier remains.
        if (!isZero(p)) {
            const float v[] = {p.x, p.y, p.z};
            SaveKey(kPos + n, JoinFloats(v, 3));
        }
        if (i < stickerTutucuRots.size() && anyNonZero(stickerTutucuRots[i])) {
            const vl::Quat q = stickerTutucuRots[i];
            const float v[] = {q.x, q.y, q.z, q.w};
            SaveKey(kRot + n, JoinFloats(v, 4));
        }
        if (i < stickerTutucuScales.size()) {
            const vl::Vec3 s = stickerTutucuScales[i];
            // A scale of (1, 1, 1) is skipped like an unset one.
            if (!isZero(s) && !vl::nearlyEqual(s, vl::Vec3{1, 1, 1})) {
                const float v[] = {s.x, s.y, s.z};
                SaveKey(kScale + n, JoinFloats(v, 3));
            }
        }
        if (i < stickerRots.size() && anyNonZero(stickerRots[i])) {
            const vl::Quat q = stickerRots[i];
            const float v[] = {q.x, q.y, q.z, q.w};
            SaveKey(kSpin + n, JoinFloats(v, 4));
        }
    }
}

namespace {
// One sticker key of holder i read back: exactly `count` floats, or nothing (a malformed value
// is logged and skipped).
std::optional<std::vector<float>> readKey(vl::World& world, const std::string& car, const char* suffix,
                                          std::size_t i, int count) {
    // For example, car "Car1", kRot and holder 2 give "Car1_StickerRot_2".
    const std::string key = car + "_" + suffix + std::to_string(i);
    // A key that doesn't exist is the normal case for an unmoved sticker, so it returns without a
    // warning.
    if (!world.settings().has(key)) return std::nullopt;
    auto values = Qelv_VehicleUpgrade_DecalManager::SplitFloats(world.settings().getString(key), count);
    if (!values)
        world.log().warning("Sticker key " + key + " does not hold " + std::to_string(count) +
                            " numbers; it is skipped.");
    return values;
}
} // namespace

// Copies the saved placements into the lists and onto the holders. Each key stands alone: a
// missing or malformed one leaves that value as it is and the others still apply. The lists are
// filled even where the holder is missing.
void Qelv_VehicleUpgrade_DecalManager::LocalPrefsVerileriniYaz() {
    const std::string car = CarKey();
    for (std::size_t i = 0; i < stickerTutucuPos.size(); ++i) {
        vl::Entity* holder = Holder(static_cast<int>(i));
        if (auto v = readKey(world(), car, kPos, i, 3)) {
            stickerTutucuPos[i] = {(*v)[0], (*v)[1], (*v)[2]};
            if (holder) holder->transform().setLocalPosition(stickerTutucuPos[i]);
        }
        if (auto v = readKey(world(), car, kRot, i, 4); v && i < stickerTutucuRots.size()) {
            const vl::Quat q{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
            stickerTutucuRots[i] = q;
            // A zero quaternion is kept in the list but not given to the transform, as it
            // describes no rotation.
            if (holder && anyNonZero(q)) holder->transform().setLocalRotation(q);
        }
        if (auto v = readKey(world(), car, kScale, i, 3); v && i < stickerTutucuScales.size()) {
            stickerTutucuScales[i] = {(*v)[0], (*v)[1], (*v)[2]};
            if (holder && !isZero(stickerTutucuScales[i]))
                holder->transform().setLocalScale(stickerTutucuScales[i]);
        }
        if (auto v = readKey(world(), car, kSpin, i, 4); v && i < stickerRots.size()) {
            const vl::Quat q{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
            stickerRots[i] = q;
            // The single rotation turns the holder's first child, not the holder, so it adds to
            // the holder's rotation and leaves its position and scale alone.
            if (holder && anyNonZero(q) && !holder->transform().children().empty())
                holder->transform().children().front()->setLocalRotation(q);
        }
    }
}

// Collects one entry per holder and sends them all as one JSON message through the gameplay
// manager. ApplyDecals sets that manager just before calling this.
void Qelv_VehicleUpgrade_DecalManager::LocalPrefsVerileriniYazNetplay() {
    auto* root = CarController();
    // A bot's copy sends nothing: its placements would come from this player's own keys.
    auto* object = root ? vl::net::NetObject::of(*root) : nullptr;
    if ((object && object->view() && object->view()->isRoomObject()) ||
        (root && root->Wyl_PlayerManager && root->Wyl_PlayerManager->BuBotMu))
        return;
    if (stickersSent_) return; // the buffered message already reaches every player, late joiners too
    const std::string car = CarKey();
    StickerDataList list;
    // Stops at LocationCount because ParseStickerDataList rejects a longer list as a whole.
    for (std::size_t i = 0; i < stickerTutucuPos.size() && i < LocationCount; ++i) {
        StickerData d;
        d.StickerTutucuNo = static_cast<int>(i);
        // Fields without a key carry the holder's pose as it is.
        if (vl::Entity* holder = Holder(static_cast<int>(i))) {
            d.Pos = holder->transform().localPosition();
            d.Rot = holder->transform().localRotation();
            d.Scale = holder->transform().localScale();
            d.SingleRot = holder->transform().children().empty()
                              ? vl::Quat::identity()
                              : holder->transform().children().front()->localRotation();
        }
        // The saved keys override the pose read above, so they must be read after it.
        if (auto v = readKey(world(), car, kPos, i, 3)) d.Pos = {(*v)[0], (*v)[1], (*v)[2]};
        if (auto v = readKey(world(), car, kRot, i, 4)) d.Rot = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        if (auto v = readKey(world(), car, kScale, i, 3)) d.Scale = {(*v)[0], (*v)[1], (*v)[2]};
        if (auto v = readKey(world(), car, kSpin, i, 4)) d.SingleRot = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        list.Stickers.push_back(d);
    }
    // The flag is set only once the message has been handed over; without a manager a later call
    // tries again.
    if (auto* race = drav_GameplayManager.get()) {
        race->posKeyGiydir(vl::toJson(list));
        stickersSent_ = true;
    }
}

vl::Result<Qelv_VehicleUpgrade_DecalManager::StickerDataList>
Qelv_VehicleUpgrade_DecalManager::ParseStickerDataList(const std::string& json) {
    auto parsed = vl::fromJson<StickerDataList>(json);
    // A parse failure is returned as it is, with its own message.
    if (!parsed) return parsed;
    // There is one sticker per location at most, so a list of five fails entirely and is not cut
    // to four.
    if (parsed.value().Stickers.size() > static_cast<std::size_t>(LocationCount))
        return vl::Result<StickerDataList>::failure("more than " + std::to_string(LocationCount) +
                                                    " stickers");
    return parsed;
}

void Qelv_VehicleUpgrade_DecalManager::ApplyStickerDataList(const StickerDataList& list) {
    std::size_t read = 0;
    for (const StickerData& d : list.Stickers) {
        // Repeats the limit for lists that did not come through ParseStickerDataList. Rejected
        // entries count too: the fifth entry ends the loop whatever became of the first four.
        if (++read > static_cast<std::size_t>(LocationCount)) break;
        // The number comes from the list, so it is checked against the locations here and against
        // this car's holders in Holder.
        vl::Entity* holder =
            d.StickerTutucuNo >= 0 && d.StickerTutucuNo < LocationCount ? Holder(d.StickerTutucuNo) : nullptr;
        if (!holder) {
            world().log().warning("Sticker holder " + std::to_string(d.StickerTutucuNo) +
                                  " is not on this car.");
            continue;
        }
        // Checked before the first write, so an entry with one bad number is dropped whole and
        // never leaves a holder half moved.
        if (!finite(d.Pos) || !finite(d.Rot) || !finite(d.Scale) || !finite(d.SingleRot)) {
            world().log().warning("Sticker holder " + std::to_string(d.StickerTutucuNo) +
                                  " came with a value that is not a number.");
            continue;
        }
        holder->transform().setLocalPosition(d.Pos);
        // Zero rotations and scales leave the holder's own in place; a zero scale would collapse
        // the sticker to nothing. The position is set even when zero.
        if (anyNonZero(d.Rot)) holder->transform().setLocalRotation(d.Rot);
        if (!isZero(d.Scale)) holder->transform().setLocalScale(d.Scale);
        if (anyNonZero(d.SingleRot) && !holder->transform().children().empty())
            holder->transform().children().front()->setLocalRotation(d.SingleRot);
    }
}

// Looks for a box on the holder itself, not on its children.
void Qelv_VehicleUpgrade_DecalManager::stickerColliderleriKapat() {
    for (auto& h : stickerTutucular)
        if (auto* holder = h.get())
            if (auto* box = holder->get<vl::BoxShape>()) box->setEnabled(false);
}

// Sets the fade factor of each projector that exists to 1.
void Qelv_VehicleUpgrade_DecalManager::stickerleriFade1Yap() {
    for (int l = 0; l < LocationCount; ++l)
        if (auto* d = DecalOf(l))
            if (auto* projector = d->DecalRenderer()) projector->setFadeFactor(1);
}

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The starting entity's own name is not tested.
vl::Entity* Qelv_VehicleUpgrade_DecalManager::FindChildByName(vl::Entity& parent, const std::string& name) {
    for (auto* child : parent.transform().children()) {
        if (child->entity().name() == name) return &child->entity();
        if (auto* found = FindChildByName(child->entity(), name)) return found;
    }
    return nullptr;
}

// Fills the decal and holder references by object name, searching from the car's root or, without
// a car, from this entity.
void Qelv_VehicleUpgrade_DecalManager::ScriptDoldurucu() {
    auto* root = CarController();
    vl::Entity& top = root ? root->entity() : entity();
    // Names and slots are paired by position and must stay in location order: front, back, left,
    // right.
    const char* names[] = {"Decal_Front", "Decal_Back", "Decal_Left", "Decal_Right"};
    vl::Ref<Qelv_VehicleUpgrade_Decal>* slots[] = {&decalFront, &decalBack, &decalLeft, &decalRight};
    // Resets all holders to empty, so a name not found leaves its holder empty while its decal
    // reference keeps its earlier value.
    stickerTutucular.assign(LocationCount, {});
    for (int l = 0; l < LocationCount; ++l) {
        vl::Entity* e = FindChildByName(top, names[l]);
        if (!e) continue;
        *slots[l] = vl::refTo(e->get<Qelv_VehicleUpgrade_Decal>());
        // The holder is the decal object's parent, so moving the holder carries the decal with it.
        if (auto* parent = e->transform().parent()) stickerTutucular[l] = parent->entity().ref();
    }
}
