/*
 * Keeps one car's challenge score and its visible and audible extras. Physics steps, cone contacts
 * and checkpoint triggers feed degiskenveriler, with different rules for remote cars, bots and the
 * local player's car. Horn and chat go out as calls on the car's network view and take effect in
 * the handlers registered in onCreated, which check the car id and the sender first. The look
 * setters read their pictures from the shared player data and tolerate indexes outside the lists.
 */
#include "game/root/Wyl_PlayerManager.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObject.h"
#include "engine/net/NetSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/ui/Markup.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/root/MissionsGame.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/template/Drav_PlayerManager.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/netplay/Qelv_NetplaySync.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/yarisma/CheckPointManager.h"
#include "game/yarisma/ConeManager.h"
#include "game/yarisma/YarismaManager.h"

#include <variant>

namespace {
using S = YarismaManager::YarismaDurumu;

// The picture at an index of a list, or empty when the index is outside it.
std::string pictureAt(const std::vector<std::string>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
    return list[static_cast<std::size_t>(index)];
}
// Null when the argument is missing or holds another type, so the call handlers drop a malformed
// call instead of throwing.
template <class T> const T* arg(const vl::net::NetArgs& args, std::size_t i) {
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}
} // namespace

std::string Wyl_PlayerManager::CleanChatText(const std::string& text) {
    std::string plain = vl::ui::stripMarkup(text);
    if (plain.size() <= maxChatLength) return plain;
    std::size_t cut = maxChatLength;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the start of
    // that character. If a three-byte character fills bytes 119 to 121, the cut goes from 120 to
    // 119 and the whole character is dropped.
    while (cut > 0 && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80)
        --cut;
    plain.resize(cut);
    return plain;
}

void Wyl_PlayerManager::onCreated() {
    // Only references still empty are looked up on this entity; ones assigned beforehand are kept.
    if (!qelv_CarController) qelv_CarController = vl::refTo(get<Qelv_CarController>());
    if (!drav_PlayerManager) drav_PlayerManager = vl::refTo(get<Drav_PlayerManager>());
    if (!qelv_NetplaySync) qelv_NetplaySync = vl::refTo(get<Qelv_NetplaySync>());
    vl::net::NetObject* view = vl::net::NetObject::of(*this);
    netplayView = vl::refTo(view);
    // Without a view no handlers are registered: the horn then plays locally and send3Dchat does
    // nothing.
    if (!view) return;
    // The horn and bubble act on the car whose view the call came through; the id argument
    // must name that same car and the sender must be the car's controller.
    view->onCall(*this, "StartHornSound", [this](const vl::net::CallInfo& info, const vl::net::NetArgs& a) {
        if (auto* id = arg<std::int32_t>(a, 0)) StartHornSound(info, *id);
    });
    view->onCall(*this, "StopHornSound", [this](const vl::net::CallInfo& info, const vl::net::NetArgs& a) {
        if (auto* id = arg<std::int32_t>(a, 0)) StopHornSound(info, *id);
    });
    view->onCall(*this, "Send3DChatNet", [this](const vl::net::CallInfo& info, const vl::net::NetArgs& a) {
        auto* id = arg<std::int32_t>(a, 0);
        auto* text = arg<std::string>(a, 1);
        if (id && text) Send3DChatNet(info, *id, *text);
    });
}

void Wyl_PlayerManager::onEnabled() {
    const std::string& scene = world().scenes().activeName();
    if (scene == "Main Menu") {
        BurasiAnaMenuMu = true;
        if (auto* e = engineSounds.get()) e->setActive(false);
        // The stored kit is keyed by the car's name plus "Drav"; a car with nothing stored gets
        // kit 0.
        BodyKitDegis(world().settings().getInt(AracName + "Drav", 0));
        if (Qorn* q = Qorn::Wyl()) CarPlakaYaz(q->PI->OrtakVeriler.UserPlate);
    } else if (scene == "Tutorial") {
        TutorialMi = true;
    }
    // The first two lights come on two seconds after enabling, in whatever scene this is.
    invoke("isiklariAktifEt", 2, [this] {
        for (std::size_t i = 0; i < isiklar.size() && i < 2; ++i)
            if (auto* l = isiklar[i].get()) l->setEnabled(true);
    });
}

// A car without a network view counts as driven here, so scoring also works offline.
bool Wyl_PlayerManager::OwnedHere() const {
    auto* view = netplayView.get();
    return !view || view->isMine();
}

// Unlike OwnedHere, a missing view means false here: with no view there is no controller to
// compare the sender with.
bool Wyl_PlayerManager::FromController(const vl::net::CallInfo& info) const {
    auto* view = netplayView.get();
    if (!view || !view->view()) return false;
    return info.sender == view->view()->controller();
}

// Bots follow yarismaDurumuGENEL and other cars yarismaDurumu, so the two can be in different
// challenges at once. With no gameplay or challenge manager the state is Yok, and nothing that
// depends on a challenge is counted.
int Wyl_PlayerManager::ChallengeState() const {
    auto* race = Drav_GameplayManager::Instance();
    auto* challenges = race ? race->yarismaManager.get() : nullptr;
    if (!challenges) return static_cast<int>(S::Yok);
    return static_cast<int>(BuBotMu ? challenges->yarismaDurumuGENEL : challenges->yarismaDurumu);
}

// Clears every challenge value except the cup count, which is carried over the reset, and zeroes
// the drift points held by the other component.
void Wyl_PlayerManager::YarismaVerileriniSifirla() {
    const int cup = degiskenveriler.cup;
    degiskenveriler = {};
    degiskenveriler.cup = cup;
    if (auto* d = drav_PlayerManager.get()) {
        d->totalDriftPoints = 0;
        d->currentDriftPoints = 0;
    }
}

// Call this as a distance challenge starts. onPhysicsStep moves lastPosTopDistance only during
// TopDistance, so without it the first step would add the whole gap from the old position.
void Wyl_PlayerManager::LastPosAracaEsitle() {
    lastPosTopDistance = transform().position();
    degiskenveriler.topDistance = 0;
}

void Wyl_PlayerManager::onPhysicsStep() {
    auto* car = qelv_CarController.get();
    if (BurasiAnaMenuMu || !car) return;
    auto* scene = Qelv_SceneManager::Instance();
    if (scene && scene->activePlayerVehicle.get() == car) return; // counted by the scene manager
    const int state = ChallengeState();
    if (state == static_cast<int>(S::TopDistance)) {
        const vl::Vec3 p = transform().position();
        // Adds the length of each step's move, so this is the path driven and not the distance
        // from the start: 3 m out and 3 m back gives 6 m.
        degiskenveriler.topDistance += (p - lastPosTopDistance).length();
        lastPosTopDistance = p;
    } else if (state == static_cast<int>(S::TopJumpTime) && !car->IsGrounded()) {
        // Each airborne step adds one fixed step of time; 50 such steps of 0.02 s make 1 s.
        // Separate jumps add up until the values are reset.
        degiskenveriler.jumpTime += world().clock().fixedDeltaTime();
    }
}

void Wyl_PlayerManager::onContactBegin(const vl::Contact& contact) {
    if (!contact.entity || !contact.entity->hasTag("Cone")) return;
    // Only a car driven here knocks a cone over here: a remote copy's local touch neither
    // scores nor blocks the cone for the car that owns the point.
    if (!OwnedHere()) return;
    auto* cone = contact.entity->get<ConeManager>();
    // Tested before biriBanaCarpti is called, so a cone already hit gives no second point. A
    // tagged entity without a ConeManager has no such memory and counts on each contact.
    if (cone && cone->Hit) return;
    if (cone) cone->biriBanaCarpti();
    auto* race = Drav_GameplayManager::Instance();
    MissionsGame* missions = race ? race->MG.get() : nullptr;
    const bool coneMonster = ChallengeState() == static_cast<int>(S::ConeMonster);
    // Bots score in the challenge but never play the sound or advance the player's Destruction
    // mission.
    if (BuBotMu) {
        if (coneMonster) ++degiskenveriler.conePoint;
        return;
    }
    if (coneMonster) {
        ++degiskenveriler.conePoint;
        if (auto* challenges = race ? race->yarismaManager.get() : nullptr)
            if (auto* s = challenges->yikimPuaniSesi.get()) s->play();
    }
    if (missions) missions->GorevYaptim("Destruction");
}

void Wyl_PlayerManager::onTriggerEnter(vl::Collider& other) {
    vl::Entity& e = other.entity();
    const bool race = e.hasTag("CheckPointRace");
    if (!race && !e.hasTag("CheckPointDrift")) return;
    // A reference, so the increments below land directly in the field that matches the tag.
    int& counter = race ? degiskenveriler.checkPointRace : degiskenveriler.checkPointDrift;
    auto* checkpoint = e.get<CheckPointManager>();
    // The trigger may be a child of the checkpoint, so its parents are searched too.
    if (!checkpoint) checkpoint = e.findInParents<CheckPointManager>();
    // A remote car only tells the checkpoint that somebody else passed; its points are not counted
    // here.
    if (!OwnedHere()) {
        if (checkpoint) checkpoint->CheckPointBaskasiGecti();
        return;
    }
    // A bot is reported as somebody else too, but it scores, and it skips the BenGectim test that
    // stops the player's car from counting one checkpoint twice.
    if (BuBotMu) {
        if (checkpoint) checkpoint->CheckPointBaskasiGecti();
        ++counter;
        return;
    }
    if (checkpoint && checkpoint->BenGectim) {
        world().log().message("daha once bu checkpointten gecmisim");
        return;
    }
    if (checkpoint) checkpoint->CheckPointBenGectim();
    ++counter;
    if (auto* gm = Drav_GameplayManager::Instance())
        if (auto* missions = gm->MG.get()) missions->GorevYaptim("Checkpoint");
}

// Only the first light is changed; an empty list or an empty reference is ignored.
void Wyl_PlayerManager::SetEngineLightRange(float range) {
    if (!isiklar.empty())
        if (auto* l = isiklar[0].get()) l->range = range;
}

void Wyl_PlayerManager::KornaCal() {
    // In the tutorial or without a view the horn is played directly. Otherwise nothing sounds
    // here: the call carries this car's view id, and StartHornSound does the work where it
    // arrives.
    if (TutorialMi || !netplayView) {
        if (auto* h = hornSound.get()) {
            h->loop = true;
            h->play();
        }
        SetEngineLightRange(30);
        return;
    }
    netplayView->call("StartHornSound", vl::net::CallTarget::All, {netplayView->viewId()});
}

void Wyl_PlayerManager::KornaDur() {
    if (TutorialMi || !netplayView) {
        if (auto* h = hornSound.get()) {
            h->loop = false;
            h->stop();
        }
        SetEngineLightRange(20);
        return;
    }
    netplayView->call("StopHornSound", vl::net::CallTarget::All, {netplayView->viewId()});
}

void Wyl_PlayerManager::StartHornSound(const vl::net::CallInfo& info, int viewId) {
    if (!netplayView || viewId != netplayView->viewId() || !FromController(info)) return;
    auto* h = hornSound.get();
    // A repeated start while the horn sounds is ignored, so the loop does not begin again from its
    // start.
    if (!h || h->isPlaying()) return;
    h->loop = true;
    h->play();
    SetEngineLightRange(20);
}

void Wyl_PlayerManager::StopHornSound(const vl::net::CallInfo& info, int viewId) {
    if (!netplayView || viewId != netplayView->viewId() || !FromController(info)) return;
    auto* h = hornSound.get();
    if (!h || !h->isPlaying()) return;
    h->loop = false;
    h->stop();
    SetEngineLightRange(10);
}

void Wyl_PlayerManager::send3Dchat(const std::string& text) {
    if (!netplayView) return;
    // Send3DChatNet cleans the text once more on arrival, so the length limit holds whatever the
    // sender passed.
    netplayView->call("Send3DChatNet", vl::net::CallTarget::All,
                      {netplayView->viewId(), CleanChatText(text)});
}

void Wyl_PlayerManager::Send3DChatNet(const vl::net::CallInfo& info, int viewId, const std::string& text) {
    if (!netplayView || viewId != netplayView->viewId() || !FromController(info)) return;
    if (auto* l = textMsg3D.get()) l->text = CleanChatText(text);
    if (auto* panel = speakingChatPanel3D.get()) panel->setActive(true);
    // Drops the pending hide of an earlier message. With texts at 0 s and 2 s the bubble closes at
    // 5 s; otherwise the first timer would clear the second text at 3 s.
    cancelInvoke("TextKapat3D");
    invoke("TextKapat3D", 3, [this] { TextKapat3D(); });
}

void Wyl_PlayerManager::TextKapat3D() {
    if (auto* l = textMsg3D.get()) l->text.clear();
    if (auto* panel = speakingChatPanel3D.get()) panel->setActive(false);
}

void Wyl_PlayerManager::BodyKitDegis(int kit) {
    // With a single kit object, any kit but 0 switches it on, and the painted mesh is left as it
    // was.
    if (bodyKitTekObje) {
        if (!bodyKitObjeleri.empty())
            if (auto* e = bodyKitObjeleri[0].get()) e->setActive(kit != 0);
        return;
    }
    // A kit outside the car's kits (a stored value or a peer's message) falls back to the stock body.
    const int count = static_cast<int>(bodyKitObjeleri.size());
    if (count > 0) {
        // With three kits, kit 2 shows the third object, while 3 or -1 shows the first.
        const int shown = kit >= 0 && kit < count ? kit : 0;
        for (int i = 0; i < count; ++i)
            if (auto* e = bodyKitObjeleri[static_cast<std::size_t>(i)].get()) e->setActive(i == shown);
    }
    // Checked against its own size, since the mesh list may be shorter than the object list: with
    // four objects and two meshes, kit 3 shows the fourth object but uses the first mesh.
    if (!BodykitCarColors.empty()) {
        const int n = static_cast<int>(BodykitCarColors.size());
        paintedBodyMesh = BodykitCarColors[static_cast<std::size_t>(kit >= 0 && kit < n ? kit : 0)];
    }
}

void Wyl_PlayerManager::CarPlakaYaz(const std::string& plate) {
    for (auto& t : CarPlakaText)
        if (auto* l = t.get()) l->text = plate;
}

void Wyl_PlayerManager::FlagDegis(int flag) {
    auto* image = FlagShower.get();
    Qorn* q = Qorn::Wyl();
    if (!image || !q) return;
    image->sprite = pictureAt(q->PI->Flags, flag);
    // An unknown flag falls back to the first one; the sprite stays empty only if that is missing
    // or empty too.
    if (image->sprite.empty()) image->sprite = pictureAt(q->PI->Flags, 0);
}

void Wyl_PlayerManager::logoYerlestir(int logo) {
    auto* image = crewLogoNo3D.get();
    Qorn* q = Qorn::Wyl();
    if (!image || !q) return;
    image->sprite = pictureAt(q->PI->LogoSprt, logo);
    // Unlike the flag, a logo with no picture has no substitute: its entity is hidden, and shown
    // again once a valid logo is set.
    image->entity().setActive(!image->sprite.empty());
}

void Wyl_PlayerManager::frameYerlestir(int frame) {
    auto* image = crewFrameNo3D.get();
    Qorn* q = Qorn::Wyl();
    if (!image || !q) return;
    image->sprite = pictureAt(q->PI->FrameSprt, frame);
    image->entity().setActive(!image->sprite.empty());
}
