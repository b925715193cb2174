#pragma once
// The vehicle scene manager: the one scene object that knows the local player's vehicle, the
// active vehicle camera and HUD, and every vehicle of the scene. It applies the settings'
// physics step at creation, loads the player's input rebinds (and saves each change), probes
// once whether background work runs, gathers the scene's terrains for the wheels, moves or
// stops vehicles on request, and each physics step counts the player car's distance and air
// time for the running challenge and ticks the "Fly" mission while it is airborne.
#include "engine/math/Quat.h"
#include "engine/physics/Terrain.h"
#include "game/vehicle/base/Qelv_Singleton.h"

#include <vector>

class Qelv_CarController;
class Qelv_Camera;
class Qelv_UIManager;
class YarismaManager;
class MissionsGame;
namespace vl {
class Camera;
}

class Qelv_SceneManager : public Qelv_Singleton<Qelv_SceneManager> {
public:
    struct Terrains {
        vl::Ref<vl::Terrain> terrain;
        vl::TerrainMapPtr mTerrainData;                     // null for a terrain without data
        vl::HeightfieldCollider* terrainCollider = nullptr; // the collider a wheel's hit is matched to
        int alphamapWidth = 0, alphamapHeight = 0;
        std::vector<std::vector<std::vector<float>>> mSplatmapData; // [y][x][layer]
        int mNumTextures = 0;
    };

    vl::Ref<YarismaManager> yarismaManager;
    vl::Vec3 lastPosTopDistance;
    vl::Ref<Qelv_CarController> activePlayerVehicle;
    vl::Ref<Qelv_Camera> activePlayerCamera;
    vl::Ref<Qelv_UIManager> activePlayerCanvas;
    vl::Ref<vl::Camera> activeMainCamera;
    vl::Ref<Qelv_CarController> lastActivePlayerVehicle;
    // A newly enabled vehicle becomes the player's only when this is set and the vehicle is
    // driven on this machine (no network view, or one that is ours).
    bool registerLastVehicleAsPlayer = true;
    bool disableUIWhenNoPlayerVehicle = false;
    bool mutlithreadingSupported = false;
    std::vector<vl::Ref<Qelv_CarController>> allVehicles;
    std::vector<vl::Ref<vl::Terrain>> allTerrains;
    std::vector<Terrains> terrains;
    bool terrainsInitialized = false;
    bool asyncAttempted = false, asyncReceived = false;
    vl::Ref<MissionsGame> mg;
    float timer = 0;

    void RegisterPlayer(Qelv_CarController* vehicle);
    void RegisterPlayer(Qelv_CarController* vehicle, bool isControllable);
    void RegisterPlayer(Qelv_CarController* vehicle, bool isControllable, bool engineState);
    void DeRegisterPlayer();
    // Selects a preset for every vehicle; false (nothing changes) for an index outside the list.
    static bool SetBehavior(int behaviorIndex);
    void ChangeCamera();
    void Transport(vl::Vec3 position, vl::Quat rotation);
    void Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation);
    void Transport(Qelv_CarController* vehicle, vl::Vec3 position, vl::Quat rotation, bool resetVelocity);
    void LastPosAracaEsitle();
    void AraciDurdur();

    // Gathers the scene's active terrains into `terrains` now (the terrain routine does this
    // two physics steps after the first frame). A terrain without data keeps an empty record,
    // so that the records stay in the order of `allTerrains`.
    void InitTerrains();
    // The record whose collider is the one hit; null when none is.
    const Terrains* TerrainOf(const vl::Collider* collider) const;
    // True while the vehicle is in `allVehicles`.
    bool HasVehicle(const Qelv_CarController* vehicle) const;

protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onDisabled() override;

private:
    void OnSpawned(Qelv_CarController* vehicle);
    void Add(Qelv_CarController* vehicle);
    void Remove(Qelv_CarController* vehicle);
    static void Stop(Qelv_CarController& vehicle);
    vl::Routine TerrainRoutine();
    vl::Routine MultithreadingProbe();
    vl::Task<void> AsyncCheck();
    void CameraCheck();

    bool rebindsLoading_ = false;
    bool keepStoredRebinds_ = false; // the stored text did not load: keep it until a change
};
