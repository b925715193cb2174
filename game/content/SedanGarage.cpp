/*
 * Gives a car its customization tree: a customizer entity under the root, with one child for each
 * kind of change and a manager component on each. Build makes the customizer first and passes its
 * entity to the helpers, which create the parts, fill in their data and put references to them in
 * the manager's lists. The order in those lists is the index by which a part is picked, so new
 * entries belong at the end. Sticker and neon materials come from the world's library and are
 * shared by all cars, while the body paint is handed in by the caller.
 */
#include "game/content/SedanGarage.h"

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderLibrary.h"
#include "game/content/ContentMeshes.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Brake.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Decal.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Engine.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Handling.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Neon.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Paint.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Siren.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Speed.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_CustomizationManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_PaintManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SirenManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_WheelManager.h"

#include <string>
#include <vector>

namespace {
// The pose is local to the parent. With the default pose the child shares its parent's frame,
// which lets the helpers below give positions in the car's own coordinates.
vl::Entity& child(vl::Entity& parent, const std::string& name, vl::Vec3 local = {},
                  vl::Quat rotation = vl::Quat::identity()) {
    auto& e = parent.world().createEntity(name, &parent);
    e.transform().setLocalPose(local, rotation);
    return e;
}

// A material of the world's render library, made once, so every car names the same object
// (stickers and neons are found in their lists by identity).
std::shared_ptr<vl::Material> shared(vl::World& world, const std::string& name, vl::Color color) {
    auto& library = vl::RenderLibrary::of(world);
    if (library.holdsMaterial(name)) return library.material(name);
    auto m = ContentMeshes::Paint(name, color);
    library.add(m);
    return m;
}

// The three arrays and wheelMeshes are read by the same index: wheel 0 has radius 0.33, width
// 0.225 and 10 segments. Each name is tested by itself, so building a second car adds nothing, and
// a mesh that is already there does not stop the others from being added.
void registerWheelMeshes(vl::World& world) {
    auto& library = vl::RenderLibrary::of(world);
    const float radii[] = {0.33f, 0.34f, 0.32f};
    const float widths[] = {0.225f, 0.28f, 0.19f};
    const int segments[] = {10, 24, 32};
    for (int i = 0; i < 3; ++i)
        if (!library.holdsMesh(SedanGarage::wheelMeshes[i]))
            library.add(
                ContentMeshes::CylinderX(SedanGarage::wheelMeshes[i], radii[i], widths[i], segments[i]));
}

// Each upgrade gets a child entity of its own below the manager, and the manager reaches it
// through the reference set here.
void addUpgrades(vl::Entity& customizer) {
    auto& e = child(customizer, "Qelv_VehicleUpgrade_UpgradeManager");
    auto& m = e.add<Qelv_VehicleUpgrade_UpgradeManager>();
    m.engine = vl::refTo(&child(e, "Engine").add<Qelv_VehicleUpgrade_Engine>());
    m.brake = vl::refTo(&child(e, "Brake").add<Qelv_VehicleUpgrade_Brake>());
    m.handling = vl::refTo(&child(e, "Handling").add<Qelv_VehicleUpgrade_Handling>());
    m.speed = vl::refTo(&child(e, "Speed").add<Qelv_VehicleUpgrade_Speed>());
}

// The painter keeps the very material object it is given, so a change of its colour shows on
// everything drawn with that object. Pass the material the body uses, not a copy of it.
void addPaint(vl::Entity& customizer, const std::shared_ptr<vl::Material>& bodyPaint) {
    auto& e = child(customizer, "Qelv_VehicleUpgrade_PaintManager");
    auto& painter = child(e, "Paint_1").add<Qelv_VehicleUpgrade_Paint>();
    painter.paintMaterial = bodyPaint;
    painter.id = "color";
    e.add<Qelv_VehicleUpgrade_PaintManager>().paints = {vl::refTo(&painter)};
}

void addSpoilers(vl::Entity& customizer) {
    auto& e = child(customizer, "Qelv_VehicleUpgrade_SpoilerManager");
    auto& m = e.add<Qelv_VehicleUpgrade_SpoilerManager>();
    // A low lip and a tall wing on the boot lid (in the root's frame: the manager sits at zero).
    const ContentMeshes::Box shapes[2][2] = {
        {{{0, 1.06f, -2.15f}, {1.5f, 0.05f, 0.25f}}, {{0, 1.04f, -2.15f}, {1.4f, 0.02f, 0.1f}}},
        {{{0, 1.35f, -2.1f}, {1.6f, 0.06f, 0.35f}}, {{0, 1.15f, -2.1f}, {1.1f, 0.3f, 0.06f}}},
    };
    for (int i = 0; i < 2; ++i) {
        // Names count from 1 while the manager's list counts from 0: "Spoiler_1" is entry 0.
        auto& s = child(e, "Spoiler_" + std::to_string(i + 1));
        ContentMeshes::Show(
            s, ContentMeshes::Boxes("Sedan Spoiler " + std::to_string(i + 1), {shapes[i][0], shapes[i][1]}),
            ContentMeshes::Paint("Sedan Spoiler Paint", {0.78f, 0.1f, 0.08f, 1}));
        auto& spoiler = s.add<Qelv_VehicleUpgrade_Spoiler>();
        spoiler.index = 0;
        spoiler.id = "color";
        m.spoilers.push_back(vl::refTo(&spoiler));
        // Starts hidden, so a new car shows no spoiler until one is chosen. The component is added
        // and listed before that, so the manager can still reach it.
        s.setActive(false);
    }
}

void addSirens(vl::Entity& customizer) {
    auto& e = child(customizer, "Qelv_VehicleUpgrade_SirenManager");
    auto& m = e.add<Qelv_VehicleUpgrade_SirenManager>();
    // A red and blue light bar, and a single amber beacon.
    const std::vector<ContentMeshes::Box> looks[2] = {
        {{{-0.3f, 1.62f, -0.1f}, {0.5f, 0.1f, 0.2f}, {0.9f, 0.1f, 0.1f, 1}},
         {{0.3f, 1.62f, -0.1f}, {0.5f, 0.1f, 0.2f}, {0.1f, 0.2f, 0.9f, 1}}},
        {{{-0.4f, 1.64f, 0.1f}, {0.18f, 0.14f, 0.18f}, {1, 0.6f, 0.05f, 1}}},
    };
    for (int i = 0; i < 2; ++i) {
        auto& s = child(e, "Siren_" + std::to_string(i + 1));
        ContentMeshes::Show(s, ContentMeshes::Boxes("Sedan Siren " + std::to_string(i + 1), looks[i]),
                            ContentMeshes::Paint("Sedan Siren Glass", vl::Color::white()));
        m.sirens.push_back(vl::refTo(&s.add<Qelv_VehicleUpgrade_Siren>()));
        // Hidden at first, like the spoilers, after it has been put in the manager's list.
        s.setActive(false);
    }
}

void addDecals(vl::Entity& customizer) {
    auto& w = customizer.world();
    auto& e = child(customizer, "Qelv_VehicleUpgrade_DecalManager");
    // Holders on the bonnet, the boot and the two doors, each projecting onto the body.
    struct Place {
        const char* name;
        vl::Vec3 at;
        vl::Quat facing;
    };
    // The bonnet and boot holders are turned 90 degrees about x to point along the vertical; the
    // door holders are turned 90 degrees about y, with opposite signs because they face each other
    // across the car.
    const Place places[] = {
        {"Decal_Front", {0, 1.05f, 1.6f}, vl::Quat::euler({90, 0, 0})},
        {"Decal_Back", {0, 1.05f, -1.9f}, vl::Quat::euler({90, 0, 0})},
        {"Decal_Left", {-0.81f, 0.75f, 0}, vl::Quat::euler({0, 90, 0})},
        {"Decal_Right", {0.81f, 0.75f, 0}, vl::Quat::euler({0, -90, 0})},
    };
    for (const Place& p : places) {
        // Skips the six characters of "Decal_", so "Decal_Front" gives "Holder_Front". Every name
        // in the table must begin with that prefix, as the offset is not checked.
        auto& holder = child(e, std::string("Holder_") + (p.name + 6), p.at, p.facing);
        // The decal sits at zero inside its holder, which carries the position and direction. It
        // can thus be moved or turned without losing the place on the body.
        auto& decal = child(holder, p.name);
        auto& projector = decal.add<vl::Decal>();
        projector.size = {0.8f, 0.8f, 0.4f};
        decal.add<Qelv_VehicleUpgrade_Decal>();
    }
    auto& m = e.add<Qelv_VehicleUpgrade_DecalManager>();
    // Called only after the loop, when the four decals exist below this entity. Placed earlier, it
    // would run on a manager with no decals under it.
    m.ScriptDoldurucu();
    // The array is sized by the count: more colours than stickerCount do not compile, while fewer
    // leave default colours at the end. Change both together.
    const vl::Color colors[SedanGarage::stickerCount] = {
        {1, 0.85f, 0.1f, 1}, {0.1f, 0.8f, 0.3f, 1}, {0.2f, 0.4f, 1, 1}, {0.95f, 0.95f, 0.95f, 1}};
    for (int i = 0; i < SedanGarage::stickerCount; ++i)
        m.decals.push_back(shared(w, "Sticker " + std::to_string(i + 1), colors[i]));
    // The choice of no sticker is a material too, with zero alpha, so that a holder can be given
    // it like any other. It stays out of the list and does not take up an index.
    m.decal_Null = shared(w, "Sticker None", {1, 1, 1, 0});
}

void addNeon(vl::Entity& customizer) {
    auto& w = customizer.world();
    auto& e = child(customizer, "Qelv_VehicleUpgrade_NeonManager");
    // Lies 0.1 above the root and is turned about x, so that the projector's second size, 5, runs
    // along the car and its third, 0.6, is the vertical reach.
    auto& n = child(e, "Neon", {0, 0.1f, 0}, vl::Quat::euler({90, 0, 0}));
    n.add<vl::Decal>().size = {2.2f, 5, 0.6f};
    auto& neon = n.add<Qelv_VehicleUpgrade_Neon>();
    auto& m = e.add<Qelv_VehicleUpgrade_NeonManager>();
    m._neon = vl::refTo(&neon);
    const vl::Color colors[SedanGarage::neonCount] = {
        {0.2f, 0.5f, 1, 1}, {1, 0.1f, 0.6f, 1}, {0.2f, 1, 0.4f, 1}};
    for (int i = 0; i < SedanGarage::neonCount; ++i)
        m.neons.push_back(shared(w, "Neon " + std::to_string(i + 1), colors[i]));
    // Stands for no neon, held apart from the list in the same way as the empty sticker.
    m.neon_Null = shared(w, "Neon None", {0, 0, 0, 0});
}
} // namespace

// Call once for each car, after the root has its name, because the key below is read from it here.
// The meshes are registered first, so they are in the library before the wheel manager is added.
void SedanGarage::Build(vl::Entity& root, const std::shared_ptr<vl::Material>& bodyPaint) {
    registerWheelMeshes(root.world());
    auto& e = child(root, "Qelv_Customizer");
    auto& customizer = e.add<Qelv_Customizer>();
    // The car's key: its name, as the shop names it for the ownership key.
    customizer.saveFileName = root.name();
    addPaint(e, bodyPaint);
    child(e, "Qelv_VehicleUpgrade_WheelManager").add<Qelv_VehicleUpgrade_WheelManager>();
    addUpgrades(e);
    addSpoilers(e);
    addSirens(e);
    child(e, "Qelv_VehicleUpgrade_CustomizationManager").add<Qelv_VehicleUpgrade_CustomizationManager>();
    addDecals(e);
    addNeon(e);
}
