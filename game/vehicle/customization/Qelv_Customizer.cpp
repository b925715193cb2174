/*
 * Keeps a car's loadout in step with its part managers, the settings store, the backend and the
 * net stream. On the local player's car the saved loadout is loaded at creation, handed to the
 * managers by Initialize, and written back by Save, which holds the write while a SaveBatch is
 * open. On another player's copy Initialize only hides parts; ReadLooks fills the loadout from the
 * stream and VehicleFrame applies it for a short window. Both sides share `loadout`, and
 * `netplayView`, set in Initialize, is what tells them apart.
 */
#include "game/vehicle/customization/Qelv_Customizer.h"

#include "engine/core/World.h"
#include "engine/net/NetObject.h"
#include "engine/net/NetStream.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/vehicle/upgrades/Qelv_UpgradeLevels.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Brake.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Engine.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Handling.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Speed.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_CustomizationManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_PaintManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SirenManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_WheelManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>
#include <cmath>

namespace {
// Returns the remembered manager, or searches the children, inactive ones included, and remembers
// the find. A miss is not remembered, so a manager added later is still found, at the price of a
// new search on each call until then. Callers must expect null.
template <class T> T* cached(vl::Entity& e, vl::Ref<T>& slot) {
    if (auto* t = slot.get()) return t;
    T* found = e.findInChildren<T>(true);
    if (found) slot = vl::refTo(found);
    return found;
}
vl::net::NetObject* viewOf(Qelv_CarController* root) {
    return root ? root->entity().get<vl::net::NetObject>() : nullptr;
}
} // namespace

bool Qelv_Customizer::RegisterSlot(Qelv_CarController& root) {
    root.SetCustomizer(this);
    return true;
}

Qelv_VehicleUpgrade_PaintManager* Qelv_Customizer::PaintManager() {
    return cached(entity(), _paintManager);
}
Qelv_VehicleUpgrade_WheelManager* Qelv_Customizer::WheelManager() {
    return cached(entity(), _wheelManager);
}
Qelv_VehicleUpgrade_UpgradeManager* Qelv_Customizer::UpgradeManager() {
    return cached(entity(), _upgradeManager);
}
Qelv_VehicleUpgrade_SpoilerManager* Qelv_Customizer::SpoilerManager() {
    return cached(entity(), _spoilerManager);
}
Qelv_VehicleUpgrade_SirenManager* Qelv_Customizer::SirenManager() {
    return cached(entity(), _sirenManager);
}
Qelv_VehicleUpgrade_CustomizationManager* Qelv_Customizer::CustomizationManager() {
    return cached(entity(), _customizationManager);
}
Qelv_VehicleUpgrade_DecalManager* Qelv_Customizer::DecalManager() {
    return cached(entity(), _decalManager);
}
Qelv_VehicleUpgrade_NeonManager* Qelv_Customizer::NeonManager() {
    return cached(entity(), _neonManager);
}

// False without a net object or a view, so a car outside a net session counts as the local
// player's. It is also false until Initialize has set `netplayView`.
bool Qelv_Customizer::IsRemoteCopy() const {
    auto* view = netplayView.get();
    return view && view->view() && !view->isMine();
}

void Qelv_Customizer::onCreated() {
    Qelv_Component::onCreated();
    if (auto* object = viewOf(CarController()))
        object->addObserver(*this, [this](vl::net::NetStream& s) { OnNetplaySerializeView(s); });
    // Loading comes before Initialize so that, with AtCreation, the managers already start from
    // the saved loadout.
    if (autoLoadLoadout) Load();
    if (initializeMethod == InitializeMethod::AtCreation) Initialize();
}

void Qelv_Customizer::onEnabled() {
    Qelv_Component::onEnabled();
    if (initializeMethod == InitializeMethod::WhenEnabled) Initialize();
    if (initializeMethod == InitializeMethod::DelayedWithFixedUpdateOnEnable) startRoutine(Delayed());
    // -1 means that no looks have arrived since enabling. It re-arms the window, which the next
    // stream frame then opens.
    timeout = -1;
}

void Qelv_Customizer::onFirstFrame() {
    if (initializeMethod == InitializeMethod::FirstFrame) Initialize();
    if (initializeMethod == InitializeMethod::DelayedWithFixedUpdate) startRoutine(Delayed());
}

vl::Routine Qelv_Customizer::Delayed() {
    co_await vl::WaitSeconds{0.02f};
    Initialize();
}

void Qelv_Customizer::Load() {
    auto* object = viewOf(CarController());
    // Asks the net object directly instead of calling IsRemoteCopy, because onCreated gets here
    // before `netplayView` is set. Another player's copy must not take on the loadout that this
    // player saved under the same key.
    if (object && object->view() && !object->isMine()) return;
    auto& settings = world().settings();
    if (!settings.has(saveFileName)) return;
    auto parsed =
        Qelv_CustomizationLoadout::FromJson(settings.getString(saveFileName), &world().log(), saveFileName);
    if (!parsed) {
        world().log().error("Saved loadout of " + saveFileName + " could not be read (" + parsed.error() +
                            "); the loadout stays as it was.");
        return;
    }
    loadout = std::make_unique<Qelv_CustomizationLoadout>(std::move(parsed).value());
}

// Never returns null: a loadout that was taken away is replaced by a stock one.
Qelv_CustomizationLoadout* Qelv_Customizer::GetLoadout() {
    if (!loadout) loadout = std::make_unique<Qelv_CustomizationLoadout>();
    return loadout.get();
}

void Qelv_Customizer::Initialize() {
    // Must come first, since IsRemoteCopy, here and later in SaveNow and VehicleFrame, reads this
    // reference.
    netplayView = vl::refTo(viewOf(CarController()));
    if (IsRemoteCopy()) {
        HideAll();
        return;
    }
    GetLoadout();
    // Any Save asked for during the eight Initialize calls is held and done at most once, when the
    // batch leaves scope. If none is asked for, nothing is written.
    SaveBatch batch(this);
    if (auto* m = PaintManager()) m->Initialize();
    if (auto* m = WheelManager()) m->Initialize();
    if (auto* m = UpgradeManager()) m->Initialize();
    if (auto* m = SpoilerManager()) m->Initialize();
    if (auto* m = SirenManager()) m->Initialize();
    if (auto* m = CustomizationManager()) m->Initialize();
    if (auto* m = DecalManager()) m->Initialize();
    if (auto* m = NeonManager()) m->Initialize();
}

Qelv_Customizer::SaveBatch::SaveBatch(Qelv_Customizer* customizer) : customizer_(vl::refTo(customizer)) {
    if (customizer) ++customizer->batchDepth_;
}

// Batches nest: with two open, closing the inner one takes the depth from 2 to 1 and returns, and
// the outer one takes it to 0 and saves if a save is pending. The reference is empty when the
// customiser was destroyed while the batch was open, and then nothing is done.
Qelv_Customizer::SaveBatch::~SaveBatch() {
    auto* c = customizer_.get();
    if (!c || --c->batchDepth_ > 0 || !c->savePending_) return;
    // Cleared before the save, so the next batch starts with nothing pending.
    c->savePending_ = false;
    c->SaveNow();
}

void Qelv_Customizer::Save() {
    if (batchDepth_ > 0) {
        savePending_ = true;
        return;
    }
    SaveNow();
}

void Qelv_Customizer::SaveNow() {
    if (IsRemoteCopy()) return;
    GetLoadout();
    // Only a car whose "Owned" key holds 1 is saved; for others a message is logged and neither
    // the loadout nor the decals go out.
    if (world().settings().getInt(saveFileName + "Owned") != 1) {
        world().log().message("Bu arac satin alinmadigi icin backend veri gonderilmedi");
        return;
    }
    const std::string json = loadout->ToJson();
    // The same text again is not written again.
    if (!(world().settings().has(saveFileName) && world().settings().getString(saveFileName) == json))
        // The car's own world, also when called outside its frame.
        if (auto* gateway = Qorn::Wyl(world()).OF) gateway->ArabaCustomizeVerisiniKaydet(saveFileName, json);
    // Runs even when the loadout text was unchanged, as the decal manager does its own saving.
    if (auto* decals = DecalManager()) decals->VerileirBackendVePrefeKaydet();
}

void Qelv_Customizer::Delete() {
    if (IsRemoteCopy()) return;
    // With the key gone, SaveNow finds no equal text to skip on, so the stock loadout is passed on
    // when the car is owned.
    if (world().settings().has(saveFileName)) world().settings().remove(saveFileName);
    // Replaced before the managers restore, so that anything they read from or write to the
    // loadout meanwhile concerns the stock one.
    loadout = std::make_unique<Qelv_CustomizationLoadout>();
    {
        SaveBatch batch(this);
        if (auto* m = PaintManager()) m->Restore();
        if (auto* m = WheelManager()) m->Restore();
        if (auto* m = UpgradeManager()) m->Restore();
        if (auto* m = SpoilerManager()) m->Restore();
        if (auto* m = SirenManager()) m->Restore();
        if (auto* m = CustomizationManager()) m->Restore();
        if (auto* m = DecalManager()) m->Restore();
        if (auto* m = NeonManager()) m->Restore();
        // Drops whatever the restores asked for, so closing this batch writes nothing. The Save
        // after the block does the one write, even if no manager asked. Inside an outer batch that
        // Save sets the flag again and the outer batch writes.
        savePending_ = false;
    }
    Save();
}

// Covers only the four managers whose parts can be switched off; paint, wheels, levels and tuning
// stay as they are.
void Qelv_Customizer::HideAll() {
    if (auto* m = SpoilerManager()) m->DisableAll();
    if (auto* m = SirenManager()) m->DisableAll();
    if (auto* m = DecalManager()) m->DisableAll();
    if (auto* m = NeonManager()) m->DisableAll();
}

void Qelv_Customizer::ShowAll() {
    if (auto* m = SpoilerManager()) m->EnableAll();
    if (auto* m = SirenManager()) m->EnableAll();
    if (auto* m = DecalManager()) m->EnableAll();
    if (auto* m = NeonManager()) m->EnableAll();
}

void Qelv_Customizer::initStickerKayitsiz() {
    if (auto* m = DecalManager()) m->InitializeStickerKayitsiz();
}

void Qelv_Customizer::OnNetplaySerializeView(vl::net::NetStream& stream) {
    if (stream.isWriting())
        WriteLooks(stream);
    else
        ReadLooks(stream);
    // The first frame after enabling opens the 2 s window. The countdown in VehicleFrame ends at
    // 0, not at -1, so later frames do not reopen it. The writing side sets the value too, but
    // VehicleFrame ignores it there.
    if (timeout == -1) timeout = 2;
}

// The order and the types here are the wire format and must match ReadLooks exactly: 6 ints, 4
// floats, 6 ints, 10 floats, 26 values in all. A missing manager still writes its places, with -1
// or the unpainted colour, so the count does not depend on which managers the car has.
void Qelv_Customizer::WriteLooks(vl::net::NetStream& s) {
    auto* spoilers = SpoilerManager();
    auto* sirens = SirenManager();
    auto* decals = DecalManager();
    auto* paint = PaintManager();
    auto* neon = NeonManager();
    auto* wheels = WheelManager();
    auto* upgrades = UpgradeManager();
    auto* tuning = CustomizationManager();
    s.write(spoilers ? spoilers->spoilerIndex : -1);
    s.write(sirens ? sirens->sirenIndex : -1);
    for (int l = 0; l < 4; ++l)
        s.write(decals ? decals->IndexAt(l) : -1);
    const vl::Color c = paint ? paint->color : Qelv_CustomizationLoadout::Unpainted;
    for (float v : {c.r, c.g, c.b, c.a})
        s.write(v);
    s.write(neon ? neon->index : -1);
    s.write(wheels ? wheels->wheelIndex : -1);
    s.write(upgrades ? upgrades->Engine()->EngineLevel() : -1);
    s.write(upgrades ? upgrades->Handling()->HandlingLevel() : -1);
    s.write(upgrades ? upgrades->Brake()->BrakeLevel() : -1);
    s.write(upgrades ? upgrades->Speed()->SpeedLevel() : -1);
    const Qelv_CustomizationData* d = tuning ? tuning->customizationData.get() : nullptr;
    if (d) {
        // The alphas of the two colours are not sent; the reader keeps its own.
        for (float v : {d->headlightColor.r, d->headlightColor.g, d->headlightColor.b, d->wheelSmokeColor.r,
                        d->wheelSmokeColor.g, d->wheelSmokeColor.b, d->cambersFront, d->cambersRear,
                        d->suspensionDistanceFront, d->suspensionDistanceRear})
            s.write(v);
    } else {
        // Ten floats, as many as the branch above writes, and -1.0f rather than -1 so that the
        // type stays float.
        for (int i = 0; i < 10; ++i)
            s.write(-1.0f);
    }
}

void Qelv_Customizer::ReadLooks(vl::net::NetStream& s) {
    // Read all 26 first; a short or mistyped frame changes nothing.
    int ints[16];
    float floats[14];
    int ii = 0, fi = 0;
    for (int i = 0; i < 6; ++i)
        ints[ii++] = s.readInt();
    for (int i = 0; i < 4; ++i)
        floats[fi++] = s.readFloat();
    for (int i = 0; i < 6; ++i)
        ints[ii++] = s.readInt();
    for (int i = 0; i < 10; ++i)
        floats[fi++] = s.readFloat();
    // One check after all the reads is enough, because nothing has been stored in the loadout yet.
    if (s.failed()) {
        world().log().warning("Looks of " + saveFileName + " came malformed; they were dropped.");
        return;
    }
    // A NaN or an infinity is well formed as a float and passes the check above, yet would spread
    // through colours and suspension distances, so a single one drops the whole frame.
    const bool allFinite = std::all_of(floats, floats + fi, [](float v) { return std::isfinite(v); });
    if (!allFinite) {
        world().log().warning("Looks of " + saveFileName +
                              " came with a value that is not a number; dropped.");
        return;
    }
    auto* l = GetLoadout();
    auto index = [](int v) { return std::max(v, -1); };
    // -1 is kept because ApplyStreamedLooks skips such a level. Other values are clamped, so -3
    // becomes 0.
    auto level = [](int v) { return v == -1 ? -1 : std::clamp(v, 0, Qelv_UpgradeLevels::MaxLevel); };
    l->spoiler = index(ints[0]);
    l->siren = index(ints[1]);
    l->decalIndexFront = index(ints[2]);
    l->decalIndexBack = index(ints[3]);
    l->decalIndexLeft = index(ints[4]);
    l->decalIndexRight = index(ints[5]);
    l->paint = {floats[0], floats[1], floats[2], floats[3]};
    l->neonIndex = index(ints[6]);
    l->wheel = index(ints[7]);
    l->engineLevel = level(ints[8]);
    l->handlingLevel = level(ints[9]);
    l->brakeLevel = level(ints[10]);
    l->speedLevel = level(ints[11]);
    if (!l->customizationData) l->customizationData = std::make_shared<Qelv_CustomizationData>();
    // Written in place. Once ApplyStreamedLooks has shared this record with the tuning manager,
    // the manager's record changes here as well.
    auto& d = *l->customizationData;
    // floats[0..3] were the paint, so the tuning part starts at 4: headlights 4 to 6, smoke 7 to
    // 9, cambers 10 and 11, suspension distances 12 and 13.
    d.headlightColor = {floats[4], floats[5], floats[6], d.headlightColor.a};
    d.wheelSmokeColor = {floats[7], floats[8], floats[9], d.wheelSmokeColor.a};
    d.cambersFront = floats[10];
    d.cambersRear = floats[11];
    d.suspensionDistanceFront = floats[12];
    d.suspensionDistanceRear = floats[13];
}

// `timeout` has three states: -1 waits for the first frame, a positive value counts down and
// applies the looks each frame, and 0 is finished until the next enabling. With 0.01 s left and a
// step of 0.016 s the result is -0.006, which is set to 0, and that frame applies nothing.
void Qelv_Customizer::VehicleFrame() {
    if (!IsRemoteCopy()) return;
    if (timeout != -1 && timeout > 0) {
        timeout -= world().clock().deltaTime();
        if (timeout < 0) {
            timeout = 0;
            return;
        }
    }
    if (timeout <= 0) return;
    ApplyStreamedLooks();
}

// Runs each frame of the window, so looks that arrive during it are picked up too. The WithoutSave
// calls are used because these looks belong to another player. An index or level of -1 is skipped,
// which leaves that part as it is.
void Qelv_Customizer::ApplyStreamedLooks() {
    auto* l = GetLoadout();
    if (auto* m = SpoilerManager(); m && l->spoiler != -1) m->UpgradeWithoutSave(l->spoiler);
    if (auto* m = SirenManager(); m && l->siren != -1) m->UpgradeWithoutSave(l->siren);
    if (auto* m = DecalManager()) {
        // Same slot order as on the wire: 0 front, 1 back, 2 left, 3 right. An index for which
        // DecalAt gives no material is skipped.
        const int indices[] = {l->decalIndexFront, l->decalIndexBack, l->decalIndexLeft, l->decalIndexRight};
        for (int loc = 0; loc < 4; ++loc)
            if (indices[loc] != -1)
                if (auto material = m->DecalAt(indices[loc])) m->UpgradeWithoutSave(loc, material);
    }
    auto* paint = PaintManager();
    if (paint && Qelv_CustomizationLoadout::IsPainted(l->paint)) paint->PaintWithoutSave(l->paint);
    if (auto* m = NeonManager(); m && l->neonIndex != -1)
        if (auto material = m->NeonAt(l->neonIndex)) m->UpgradeWithoutSave(material);
    if (auto* m = WheelManager(); m && l->wheel != -1) m->UpdateWheelWithoutSave(l->wheel);
    // Paint goes on a second time, after the neon and wheel steps, so it also has the last word
    // over anything they changed.
    if (paint && Qelv_CustomizationLoadout::IsPainted(l->paint)) paint->PaintWithoutSave(l->paint);
    if (auto* m = UpgradeManager()) {
        if (l->engineLevel != -1) m->UpgradeEngineWithoutSave(l->engineLevel);
        if (l->handlingLevel != -1) m->UpgradeHandlingWithoutSave(l->handlingLevel);
        if (l->brakeLevel != -1) m->UpgradeBrakeWithoutSave(l->brakeLevel);
        if (l->speedLevel != -1) m->UpgradeSpeedWithoutSave(l->speedLevel);
    }
    if (auto* m = CustomizationManager()) {
        // The streamed record is the one applied (and shared from here on).
        if (l->customizationData) m->customizationData = l->customizationData;
        // A copy, so the six calls below use the streamed values even if a setter writes into the
        // shared record.
        const Qelv_CustomizationData d = *m->customizationData;
        m->SetHeadlightsColor(d.headlightColor);
        m->SetSmokeColor(d.wheelSmokeColor);
        m->SetFrontCambers(d.cambersFront);
        m->SetRearCambers(d.cambersRear);
        m->SetFrontSuspensionsDistances(d.suspensionDistanceFront);
        m->SetRearSuspensionsDistances(d.suspensionDistanceRear);
    }
}
