/*
 * Keeps the scene-wide vehicle state: the vehicle list, the player's car with its camera and
 * canvas, and the terrain records. onCreated subscribes to the event hub, through which cars,
 * cameras and the UI report themselves in whatever order they appear. onFirstFrame starts the
 * terrain scan, the threading probe and a delayed camera check. Each physics step announces a
 * changed player car and adds up challenge distance and air time. Input rebinds are loaded at
 * creation and saved on each change and on disable.
 */
#include "game/vehicle/manager/Qelv_SceneManager.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/root/MissionsGame.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/vehicle/ai/Qelv_AI.h"
#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"
#include "game/vehicle/inputs/Qelv_RebindSaveLoad.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/ui/Qelv_UIManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"
#include "game/yarisma/YarismaManager.h"

#include <algorithm>

// Null clears the active vehicle but leaves the camera on its old target; DeRegisterPlayer
// releases the camera as well. The vehicle-changed events are not raised here but in the next
// onPhysicsStep.
void Qelv_SceneManager::RegisterPlayer(Qelv_CarController* vehicle) {
    activePlayerVehicle = vl::refTo(vehicle);
    if (auto* camera = activePlayerCamera.get(); camera && vehicle) camera->SetTarget(vehicle);
}

void Qelv_SceneManager::RegisterPlayer(Qelv_CarController* vehicle, bool isControllable) {
    if (vehicle) vehicle->SetCanControl(isControllable);
    RegisterPlayer(vehicle);
}

void Qelv_SceneManager::RegisterPlayer(Qelv_CarController* vehicle, bool isControllable, bool engineState) {
    if (vehicle) {
        vehicle->SetCanControl(isControllable);
        vehicle->SetEngine(engineState);
    }
    RegisterPlayer(vehicle);
}

void Qelv_SceneManager::DeRegisterPlayer() {
    // Control has to be taken away first, as the vehicle can no longer be reached once the
    // reference is cleared.
    if (auto* v = activePlayerVehicle.get()) v->SetCanControl(false);
    activePlayerVehicle = {};
    if (auto* camera = activePlayerCamera.get()) camera->RemoveTarget();
}

bool Qelv_SceneManager::SetBehavior(int behaviorIndex) {
    auto* settings = Qelv_Settings::Instance();
    if (!settings) return false;
    if (behaviorIndex < 0 || behaviorIndex >= static_cast<int>(settings->behaviorTypes.size())) {
        if (auto* world = vl::World::current())
            world->log().error("Behavior index " + std::to_string(behaviorIndex) + " is outside the " +
                               std::to_string(settings->behaviorTypes.size()) + " presets; nothing changes.");
        return false;
    }
    // Both settings are written before the event goes out, so that its listeners already read the
    // new choice.
    settings->overrideBehavior = true;
    settings->behaviorSelectedIndex = behaviorIndex;
    Qelv_Events::Event_OnBehaviorChanged();
    return true;
}

void Qelv_SceneManager::ChangeCamera() {
    if (auto* camera = activePlayerCamera.get()) camera->ChangeCamera();
}

void Qelv_SceneManager::Stop(Qelv_CarController& vehicle) {
    if (auto* body = vehicle.Rigid()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    // Stopping the body is not enough: torque left on the wheels could set the car moving again.
    for (auto* w : vehicle.AllWheelColliders())
        w->motorTorque = 0;
}

void Qelv_SceneManager::Transport(vl::Vec3 position, vl::Quat rotation) {
    Transport(activePlayerVehicle.get(), position, rotation, true);
}

void Qelv_SceneManager::Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation) {
    if (!vehicle) return;
    Transport(vehicle, position, rotation, true);
    auto* players = vehicle->Wyl_PlayerManager.get();
    // Only a vehicle flagged BuBotMu that has an AI navigator gets its nav agent moved too. The
    // overload with resetVelocity leaves the agent alone, so a bot should be moved through this
    // one.
    if (!players || !players->BuBotMu) return;
    auto* holder = vehicle->OtherAddonsManager();
    auto* ai = holder ? holder->AI() : nullptr;
    if (auto* agent = ai ? ai->navigator.get() : nullptr) agent->warp(position);
}

void Qelv_SceneManager::Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation,
                                  bool resetVelocity) {
    if (!vehicle) return;
    if (resetVelocity) Stop(*vehicle);
    vehicle->transform().setPositionAndRotation(position, rotation);
    // A move is not travel: the distance counter starts again from the new place.
    if (vehicle == activePlayerVehicle.get()) lastPosTopDistance = position;
}

// Restarts the distance count from where the car stands. Point and total are reset together,
// because a stale point would make the next physics step add the whole gap to the fresh total.
void Qelv_SceneManager::LastPosAracaEsitle() {
    auto* v = activePlayerVehicle.get();
    if (!v) return;
    lastPosTopDistance = v->transform().position();
    if (auto* players = v->Wyl_PlayerManager.get()) players->degiskenveriler.topDistance = 0;
}

void Qelv_SceneManager::AraciDurdur() {
    if (auto* v = activePlayerVehicle.get()) Stop(*v);
}

// A null argument would match a reference whose vehicle is gone, which is why Add tests for null
// before asking.
bool Qelv_SceneManager::HasVehicle(const Qelv_CarController* vehicle) const {
    return std::any_of(allVehicles.begin(), allVehicles.end(),
                       [&](const auto& r) { return r.get() == vehicle; });
}

void Qelv_SceneManager::Add(Qelv_CarController* vehicle) {
    if (vehicle && !HasVehicle(vehicle)) allVehicles.push_back(vl::refTo(vehicle));
}

void Qelv_SceneManager::Remove(Qelv_CarController* vehicle) {
    // Each removal also drops references to vehicles that no longer exist, so the list does not
    // collect dead entries.
    std::erase_if(allVehicles, [&](const auto& r) { return !r.get() || r.get() == vehicle; });
}

// The car is listed in any case; becoming the player's car depends on the setting and on who
// drives it. A car without a network view counts as driven here.
void Qelv_SceneManager::OnSpawned(Qelv_CarController* vehicle) {
    Add(vehicle);
    if (!registerLastVehicleAsPlayer || !vehicle) return;
    // A remote player's car also raises the spawned event; only a car driven here registers.
    if (auto* view = vehicle->get<Qelv_NetworkView>(); view && !view->IsMine) return;
    RegisterPlayer(vehicle);
}

void Qelv_SceneManager::onCreated() {
    auto* hub = Qelv_Events::Hub();
    listen(hub->OnQelvCameraSpawned, [this](Qelv_Camera* c) {
        activePlayerCamera = vl::refTo(c);
        // A camera enabled after the player's vehicle registered (a scene builds its car first)
        // follows that vehicle.
        if (auto* v = activePlayerVehicle.get(); v && c && !c->cameraTarget.playerVehicle.get())
            c->SetTarget(v);
    });
    listen(hub->OnQelvSpawned, [this](Qelv_CarController* v) { OnSpawned(v); });
    // AI cars are only listed. Sending them through OnSpawned could make one of them the player's
    // vehicle.
    listen(hub->OnQelvAISpawned, [this](Qelv_CarController* v) { Add(v); });
    listen(hub->OnQelvUISpawned, [this](Qelv_UIManager* u) { activePlayerCanvas = vl::refTo(u); });
    listen(hub->OnQelvDestroyed, [this](Qelv_CarController* v) { Remove(v); });
    listen(hub->OnQelvAIDestroyed, [this](Qelv_CarController* v) { Remove(v); });

    auto* settings = QelvSettings();
    if (!settings) return;
    if (settings->useTelemetry && !settings->QelvTelemetry.empty())
        world().instantiate(settings->QelvTelemetry, vl::Vec3{}, vl::Quat::identity());
    if (settings->overrideFixedTimeStep) world().clock().setFixedDeltaTime(settings->fixedTimeStep);
    if (settings->autoSaveLoadInputRebind) {
        rebindsLoading_ = true;
        const bool stored = !world().settings().getString(std::string(Qelv_RebindSaveLoad::key)).empty();
        // True when a text is stored but could not be applied. It then holds back the save in
        // onDisabled, which would replace the player's stored text with the current bindings. With
        // an empty store it stays false and saving works as usual.
        keepStoredRebinds_ = stored && !Qelv_RebindSaveLoad::Load();
        rebindsLoading_ = false;
        // Each completed rebind or reset is saved at once, so a killed game keeps it.
        if (auto* actions = Qelv_InputActions::Instance())
            listen(actions->inputActions->boundControlsChanged, [this](const vl::BindingChange&) {
                if (rebindsLoading_) return;
                // A new change by the player outranks the text that could not be loaded, so the
                // hold ends and the save replaces it.
                keepStoredRebinds_ = false;
                Qelv_RebindSaveLoad::Save();
            });
    }
}

void Qelv_SceneManager::onDisabled() {
    auto* settings = QelvSettings();
    if (settings && settings->autoSaveLoadInputRebind && !keepStoredRebinds_) Qelv_RebindSaveLoad::Save();
}

void Qelv_SceneManager::onFirstFrame() {
    startRoutine(TerrainRoutine());
    startRoutine(MultithreadingProbe());
    // CameraCheck reads activeMainCamera, which is filled only by onPhysicsStep; the half second
    // gives that a chance to run first.
    invoke("CheckCamera", 0.5f, [this] { CameraCheck(); });
}

void Qelv_SceneManager::onPhysicsStep() {
    if (auto* vehicle = activePlayerVehicle.get()) {
        // Comparing here catches a change whichever way the vehicle was set, and two swaps between
        // steps raise the events once, for the last one. Deregistering raises nothing and leaves
        // lastActivePlayerVehicle alone, so registering the same car again is silent too.
        if (vehicle != lastActivePlayerVehicle.get()) {
            Qelv_Events::Event_OnVehicleChanged();
            Qelv_Events::Event_OnVehicleChangedToVehicle(vehicle);
        }
        lastActivePlayerVehicle = vl::refTo(vehicle);
        auto* challenges = yarismaManager.get();
        auto* players = vehicle->Wyl_PlayerManager.get();
        if (!vehicle->BurasiAnamenu && challenges && players && mg.get()) {
            using S = YarismaManager::YarismaDurumu;
            // BuBotMu decides which of the two challenge states applies to this vehicle.
            const auto state = [&] {
                return players->BuBotMu ? challenges->yarismaDurumuGENEL : challenges->yarismaDurumu;
            };
            const float dt = world().clock().fixedDeltaTime();
            if (state() == S::TopDistance) {
                const vl::Vec3 p = vehicle->transform().position();
                // Sums the path step by step, so a full circle counts with its whole length. The
                // reference point moves only while this challenge runs; LastPosAracaEsitle must
                // set it at the start, or the first step adds all the ground covered since.
                players->degiskenveriler.topDistance += vl::distance(p, lastPosTopDistance);
                lastPosTopDistance = p;
            }
            if (!vehicle->IsGrounded()) {
                if (state() == S::TopJumpTime) players->degiskenveriler.jumpTime += dt;
                timer += dt;
                // Reports "Fly" about once per 0.1 s in the air, which is roughly every fifth step
                // at a fixed step of 0.02 s. Air time short of that carries over to the next jump.
                if (timer >= 0.1f) {
                    mg->GorevYaptim("Fly");
                    timer = 0;
                }
            }
        }
    }
    // Refreshed outside the vehicle block, so the main camera is tracked even without a player
    // car.
    activeMainCamera = vl::refTo(vl::Camera::main(world()));
}

void Qelv_SceneManager::CameraCheck() {
    if (auto* camera = activeMainCamera.get(); camera && !camera->postProcessing)
        camera->postProcessing = true;
}

// Rebuilds both lists from nothing, so it can run again when the terrains change. A terrain
// without data still gets a record holding its collider, but TerrainOf passes over it.
void Qelv_SceneManager::InitTerrains() {
    allTerrains.clear();
    terrains.clear();
    for (auto* t : vl::Terrain::activeTerrains(world().activeScene()))
        allTerrains.push_back(vl::refTo(t));
    for (const auto& ref : allTerrains) {
        auto* t = ref.get();
        Terrains record;
        record.terrain = ref;
        record.terrainCollider = t->collider();
        if (const auto& data = t->data()) {
            record.mTerrainData = data;
            record.alphamapWidth = data->alphamapWidth();
            record.alphamapHeight = data->alphamapHeight();
            record.mSplatmapData = data->splatWeights();
            record.mNumTextures = data->alphamapLayers();
        }
        terrains.push_back(std::move(record));
    }
    terrainsInitialized = !allTerrains.empty();
}

const Qelv_SceneManager::Terrains* Qelv_SceneManager::TerrainOf(const vl::Collider* collider) const {
    // The null test matters because a null collider would equal that of a terrain without one. The
    // returned pointer leads into the terrains vector and is invalid after the next InitTerrains.
    for (const auto& t : terrains)
        if (collider && t.terrainCollider == collider && t.terrain && t.mTerrainData) return &t;
    return nullptr;
}

// Lets two physics steps pass before looking for terrains. Missing data is only reported, with a
// frame's pause after each message, and does not stop the scan; a scene without terrains ends here
// with terrainsInitialized untouched.
vl::Routine Qelv_SceneManager::TerrainRoutine() {
    co_await vl::NextPhysicsStep{};
    co_await vl::NextPhysicsStep{};
    bool any = false;
    for (auto* t : vl::Terrain::activeTerrains(world().activeScene())) {
        any = true;
        if (!t->data()) {
            world().log().error("Terrain data of the " + t->entity().name() +
                                " is missing! Check the terrain data...");
            co_await vl::NextFrame{};
        }
    }
    if (!any) co_return;
    InitTerrains();
}

vl::Task<void> Qelv_SceneManager::AsyncCheck() {
    try {
        // The job is empty on purpose: the only question is whether awaiting it comes back. An
        // exception counts as a no.
        co_await world().jobs().run([](vl::CancellationToken) {}, lifetimeToken());
        asyncReceived = true;
    } catch (const std::exception&) {
        asyncReceived = false;
    }
}

vl::Routine Qelv_SceneManager::MultithreadingProbe() {
    asyncAttempted = asyncReceived = false;
    auto* settings = QelvSettings();
    if (!settings || !settings->multithreading) {
        mutlithreadingSupported = false;
        co_return;
    }
    asyncAttempted = true;
    asyncReceived = false;
    // The job runs beside this routine, which never awaits it and only reads asyncReceived after
    // the countdown. A job that needs longer than that counts as unsupported, even if it finishes
    // later.
    spawn(AsyncCheck(), "Multithreading probe");
    // The full second is waited even when the job finishes early.
    float countdown = 1;
    while (countdown > 0) {
        co_await vl::NextFrame{};
        // The countdown is spent in frame times: at 0.25 s per frame it takes four frames.
        countdown -= world().clock().deltaTime();
    }
    mutlithreadingSupported = asyncAttempted && asyncReceived;
    if (!mutlithreadingSupported)
        world().log().warning("Multithreading is disabled on this platform, async can't be used with it. "
                              "Regular methods will be used.");
}
