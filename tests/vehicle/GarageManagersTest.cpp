// Each part manager of the sedan applying (loadout changed and saved), previewing (shown, the
// loadout kept) and restoring, as one table.
#include "VehicleFixture.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/content/SedanTemplate.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Decal.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Neon.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Paint.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Siren.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_PaintManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SirenManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_WheelManager.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vehicle_test;

namespace {

using C = Qelv_Customizer;
using L = Qelv_CustomizationLoadout;

// Three colours with no two equal, so the paint row can turn a colour back into its index by exact
// comparison. A colour outside the palette, such as that of the stock loadout, reads as −1.
const vl::Color kPalette[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.9f, 0.1f, 1}, {0.1f, 0.1f, 0.9f, 1}};

// Which of the choices is shown: an index into the manager's list, −1 for the stock look.
template <class T> int shownAmong(const std::vector<vl::Ref<T>>& parts) {
    int shown = -1, count = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i]->entity().activeSelf()) {
            shown = static_cast<int>(i);
            ++count;
        }
    // Two or more active parts give −2, a value no row expects. With parts 0 and 1 both active,
    // shown ends as 1 and would pass for a correct choice of 1. The count is what catches a
    // manager that shows the new part without hiding the last one.
    return count > 1 ? -2 : shown;
}
// Compares shared pointers, not contents: the material on the car must be the very object in the
// manager's list, and an equal copy would read as −1.
template <class M> int indexOf(const std::vector<std::shared_ptr<M>>& list, const std::shared_ptr<M>& m) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == m) return static_cast<int>(i);
    return -1;
}
// The front left wheel speaks for the whole set. The car needs a child named Wheel_FL with a mesh
// slot, and the pointer returned is borrowed from that slot.
vl::Mesh* wheelMesh(C& c) {
    auto* fl = Qelv_VehicleUpgrade_DecalManager::FindChildByName(c.CarController()->entity(), "Wheel_FL");
    return fl->get<vl::MeshSlot>()->sharedMesh().get();
}

// The managers take an index, a material or a colour. These functions hide that difference, so one
// test body can drive every row with a plain choice number and read back a number, where −1 means
// the stock part.
struct Row {
    const char* manager;
    std::function<void(C&, int)> apply, preview;
    std::function<int(C&)> shown;
    std::function<int(const L&)> stored;
    int restoredShown; // what shows after the car is reset
};

const Row kRows[] = {
    {"spoiler", [](C& c, int i) { c.SpoilerManager()->Upgrade(i); },
     [](C& c, int i) { c.SpoilerManager()->UpgradeWithoutSave(i); },
     [](C& c) { return shownAmong(c.SpoilerManager()->spoilers); }, [](const L& l) { return l.spoiler; }, -1},
    {"siren", [](C& c, int i) { c.SirenManager()->Upgrade(i); },
     [](C& c, int i) { c.SirenManager()->UpgradeWithoutSave(i); },
     [](C& c) { return shownAmong(c.SirenManager()->sirens); }, [](const L& l) { return l.siren; }, -1},
    {"neon", [](C& c, int i) { c.NeonManager()->Upgrade(c.NeonManager()->neons[i]); },
     [](C& c, int i) { c.NeonManager()->UpgradeWithoutSave(c.NeonManager()->neons[i]); },
     [](C& c) {
         // The active state is tested before the material, so a material still assigned to a
         // hidden neon does not count as shown.
         auto* n = c.NeonManager();
         return n->Neon()->entity().activeSelf() ? indexOf(n->neons, n->Neon()->NeonRenderer()->material)
                                                 : -1;
     },
     [](const L& l) { return l.neonIndex; }, -1},
    {"wheel", [](C& c, int i) { c.WheelManager()->UpdateWheel(i); },
     [](C& c, int i) { c.WheelManager()->UpdateWheelWithoutSave(i); },
     [](C& c) {
         // Choice 0 must show "Wheel Sport", 1 "Wheel Wide" and 2 "Wheel Slim". Any other mesh
         // name reads as −1, which is how the factory wheels of a fresh car are recognised.
         for (int i = 0; i < 3; ++i)
             if (wheelMesh(c)->name() == std::string("Wheel ") + (i == 0   ? "Sport"
                                                                  : i == 1 ? "Wide"
                                                                           : "Slim"))
                 return i;
         return -1;
     },
     [](const L& l) { return l.wheel; }, 0}, // a reset keeps the fitted wheels (the last shown)
    {"decal (left)", [](C& c, int i) { c.DecalManager()->Upgrade(2, c.DecalManager()->decals[i]); },
     [](C& c, int i) { c.DecalManager()->UpgradeWithoutSave(2, c.DecalManager()->decals[i]); },
     [](C& c) {
         // Side 2 is the left one: the 2 passed to the manager, holder 2, decalLeft and
         // decalIndexLeft must all mean the same side for this row to hold.
         auto* d = c.DecalManager();
         return d->stickerTutucular[2]->activeSelf()
                    ? indexOf(d->decals, d->decalLeft->DecalRenderer()->material)
                    : -1;
     },
     [](const L& l) { return l.decalIndexLeft; }, -1},
    {"paint", [](C& c, int i) { c.PaintManager()->Paint(kPalette[i]); },
     [](C& c, int i) { c.PaintManager()->PaintWithoutSave(kPalette[i]); },
     [](C& c) {
         // An empty list means the car has not been painted yet. The check must also come before
         // inst[0] is read.
         auto& inst = c.PaintManager()->paints[0]->instanceMaterials;
         if (inst.empty()) return -1;
         for (int i = 0; i < 3; ++i)
             if (inst[0]->color() == kPalette[i]) return i;
         return -1;
     },
     [](const L& l) {
         for (int i = 0; i < 3; ++i)
             if (l.paint == kPalette[i]) return i;
         return -1;
     },
     -1},
};

// Each row gets a world of its own, so no settings or parts carry over between managers. Choice 1
// is applied and choice 0 previewed: with two different numbers, a preview that leaks into the
// loadout, or an applied part that stays visible, shows up at once.
TEST(Garage, EachManagerAppliesPreviewsAndRestores) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.manager);
        TestWorld t;
        // Only an owned car is saved. Without this key the text under "Sedan" would not be written
        // and the reads below would fail.
        t.world.settings().setInt("SedanOwned", 1);
        SedanTemplate::Register(t.world);
        auto* root = t.world.instantiate(SedanTemplate::path, {0, 1, 0}, vl::Quat::identity());
        ASSERT_TRUE(root);
        t.frames(3);
        C& c = *root->get<Qelv_CarController>()->Customizer();
        ASSERT_EQ(row.shown(c), -1) << "a fresh car shows its stock parts";

        row.apply(c, 1);
        EXPECT_EQ(row.shown(c), 1);
        EXPECT_EQ(row.stored(*c.GetLoadout()), 1);
        // Read back from the settings store, not from the loadout in memory, so a manager that
        // changes the one without saving the other fails here.
        auto saved = L::FromJson(t.world.settings().getString("Sedan"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(row.stored(saved.value()), 1) << "an applied change is saved";

        // The whole text is kept and compared, so a preview that alters some other key of the
        // loadout is caught too.
        const std::string text = t.world.settings().getString("Sedan");
        row.preview(c, 0);
        EXPECT_EQ(row.shown(c), 0);
        EXPECT_EQ(row.stored(*c.GetLoadout()), 1) << "a preview keeps the loadout";
        EXPECT_EQ(t.world.settings().getString("Sedan"), text) << "and saves nothing";

        // The shown part and the stored one are checked apart because they can differ: after the
        // reset the wheel row still shows choice 0 while its loadout says −1.
        c.Delete();
        EXPECT_EQ(row.shown(c), row.restoredShown);
        EXPECT_EQ(row.stored(*c.GetLoadout()), -1);
        saved = L::FromJson(t.world.settings().getString("Sedan"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(row.stored(saved.value()), -1) << "the stock loadout is stored again";
    }
}

TEST(Garage, AWheelOutsideTheTableChangesNothingAndSavesNothing) {
    TestWorld t;
    t.world.settings().setInt("SedanOwned", 1);
    SedanTemplate::Register(t.world);
    auto* root = t.world.instantiate(SedanTemplate::path, {0, 1, 0}, vl::Quat::identity());
    t.frames(3);
    C& c = *root->get<Qelv_CarController>()->Customizer();
    c.WheelManager()->UpdateWheel(2);
    // The text and the mesh are taken after a valid change to wheel 2. They are the baseline that
    // every rejected index must leave as it is.
    const std::string text = t.world.settings().getString("Sedan");
    vl::Mesh* fitted = wheelMesh(c);
    // The table holds 0 to 2, so 3 is the first index past its end. −5 shows that a negative
    // number other than −1 is refused as well.
    for (int bad : {3, 99, -5}) {
        c.WheelManager()->UpdateWheel(bad);
        EXPECT_EQ(wheelMesh(c), fitted) << bad;
        EXPECT_EQ(t.world.settings().getString("Sedan"), text) << bad;
    }
    // −1 is accepted as "no choice": wheelIndex becomes −1 while the mesh and the saved text stay.
    // A wheelIndex of −1 therefore does not tell which wheels are on the car.
    c.WheelManager()->UpdateWheel(-1);
    EXPECT_EQ(wheelMesh(c), fitted) << "-1 keeps the fitted wheels";
    EXPECT_EQ(c.WheelManager()->wheelIndex, -1);
    EXPECT_EQ(t.world.settings().getString("Sedan"), text) << "and saves nothing";
}

} // namespace
