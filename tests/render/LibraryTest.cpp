// Meshes, materials and sprites by name: registered by content code or read from asset files.
#include "engine/render/RenderLibrary.h"
#include "engine/render/Renderer.h"
#include "tests/core/TestWorld.h"
#include "tests/store/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace vl {
namespace {

// Writes a small asset folder, then builds a world that reads from it. The folder is declared
// before the world, so the world is destroyed first, while its files still exist.
struct Library : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<World> world;
    RenderLibrary* library = nullptr;

    Library() {
        // The folder names the kind and the rest of the path, without .json, is the name to ask
        // for: material("stickers/flame") reads this file.
        write(
            "materials/stickers/flame.json",
            R"({"shader": "decal", "colors": {"color": {"r": 1, "g": 0.5, "b": 0}}, "floats": {"fade": 0.25},
                  "textures": {"mainTexture": "stickers/flame"}, "keywords": ["CUTOUT"]})");
        // Coordinates left out count as 0, so all three vertices lie in the plane y = 0 and the
        // computed normals must point along y.
        write("meshes/wheels/sport.json",
              R"({"vertices": [{"x": 0}, {"x": 1}, {"z": 1}], "triangles": [0, 2, 1]})");
        // One vertex leaves only index 0 valid; index 1 is the first bad one, and the error text
        // expected below names it.
        write("meshes/broken.json", R"({"vertices": [{"x": 0}], "triangles": [0, 1, 2]})");
        write(
            "sprites/badges/gold.json",
            R"({"texture": "ui/badges", "rect": {"x": 64, "y": 0, "z": 32, "w": 32}, "pivot": {"x": 0.5, "y": 0}})");
        // This file and the malformed, endless and wrongtype ones each break one thing: no
        // texture, JSON cut short, no length, and text where a number belongs.
        write("sprites/untextured.json", R"({"rect": {"z": 8, "w": 8}})");
        write("materials/malformed.json", R"({"shader": )");
        write("video/intro.json", R"({"length": 12.5, "audioTracks": 2, "width": 1280, "height": 720})");
        write("video/endless.json", R"({"audioTracks": 1})");
        write("materials/wrongtype.json", R"({"floats": {"fade": "high"}})");
        auto options = test::quietOptions(std::make_shared<ManualTimeSource>());
        options.assetsRoot = dir.path();
        world = std::make_unique<World>(std::move(options));
        // Capturing has to start before the first request, because the tests read the captured
        // lines, both to find errors and to show that there were none.
        world->log().capture(true);
        library = &RenderLibrary::of(*world);
    }
    // Creates the parent folders first, since an ofstream does not make them. The temporary stream
    // closes at the end of its statement, so the file is complete when write() returns and a test
    // can request it at once.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    }
};

TEST_F(Library, AssetFilesBecomeObjectsThatEveryRequestShares) {
    EXPECT_EQ(&RenderLibrary::of(*world), library); // one per world
    auto flame = library->material("stickers/flame");
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->name(), "stickers/flame");
    EXPECT_EQ(flame->shader(), "decal");
    EXPECT_EQ(flame->color(), (Color{1, 0.5f, 0, 1})); // alpha keeps its default
    EXPECT_FLOAT_EQ(flame->getFloat("fade"), 0.25f);
    EXPECT_EQ(flame->getTexture("mainTexture"), "stickers/flame");
    EXPECT_TRUE(flame->isKeywordEnabled("CUTOUT"));
    // the same object each time: a list of stickers finds the worn one by identity, and a
    // change shows on every renderer drawing it
    EXPECT_EQ(library->material("stickers/flame"), flame);
    // Reaches the later lookup because the library hands out the object itself; a copy would still
    // show the colour from the file.
    flame->setColor(Color::red());
    EXPECT_EQ(library->material("stickers/flame")->color(), Color::red());

    auto wheel = library->mesh("wheels/sport");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->vertexCount(), 3u);
    ASSERT_EQ(wheel->normals().size(), 3u); // computed when the file has none
    // The absolute value accepts a normal pointing up or down; only the axis is checked here.
    EXPECT_NEAR(std::abs(wheel->normals()[0].y), 1, 1e-5f);
    EXPECT_EQ(wheel->bounds().max().x, 1);
    EXPECT_EQ(library->mesh("wheels/sport"), wheel);

    auto gold = library->sprite("badges/gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->name, "badges/gold");
    EXPECT_EQ(gold->texture, "ui/badges");
    EXPECT_EQ(gold->rect, (Vec4{64, 0, 32, 32}));
    EXPECT_EQ(gold->pivot, (Vec2{0.5f, 0}));
    // The file does not give this value, so 100 is the default.
    EXPECT_EQ(gold->pixelsPerUnit, 100);
    EXPECT_EQ(library->sprite("badges/gold"), gold);

    auto intro = library->video("intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->name, "intro");
    EXPECT_EQ(intro->length, 12.5f);
    EXPECT_EQ(intro->audioTracks, 2);
    EXPECT_EQ(library->video("intro"), intro);
}

TEST_F(Library, RegisteredObjectsComeFirstAndReplaceByName) {
    auto sky = std::make_shared<Material>("sky/day", "skybox");
    // add() takes no separate name: the object is filed under its own, which is why a second
    // material called "sky/day" takes the place of the first.
    library->add(sky);
    EXPECT_TRUE(library->holdsMaterial("sky/day"));
    EXPECT_EQ(library->material("sky/day"), sky);
    auto night = std::make_shared<Material>("sky/day", "skybox"); // same name: replaces
    library->add(night);
    EXPECT_EQ(library->material("sky/day"), night);

    // a registered name shadows a file of the same name
    auto ownWheel = std::make_shared<Mesh>("wheels/sport");
    // The file of this name is valid and would load, so getting ownWheel back, by identity, proves
    // that registered objects are looked up before files.
    library->add(ownWheel);
    EXPECT_EQ(library->mesh("wheels/sport"), ownWheel);
    auto plate = std::make_shared<Sprite>();
    // A sprite's name is a plain field and has to be set before add(), which files the sprite
    // under it.
    plate->name = "plates/eu";
    plate->texture = "ui/plates";
    library->add(plate);
    EXPECT_EQ(library->sprite("plates/eu"), plate);
    library->add(std::shared_ptr<Material>{}); // ignored
    // Covers everything above: neither the null material, nor the replacement, nor the shadowed
    // file may log a line.
    EXPECT_TRUE(world->log().captured().empty());

    // a wheel swap by name: the renderer's slot takes the library's mesh, unchanged
    auto& car = world->createEntity("car");
    auto& slot = car.add<MeshSlot>();
    slot.setSharedMesh(library->mesh("wheels/sport"));
    EXPECT_EQ(slot.sharedMesh(), ownWheel);
}

TEST_F(Library, MissingAndBadAssetsAreNullWithAnErrorAndAreRetried) {
    EXPECT_EQ(library->material("nothing"), nullptr);
    EXPECT_EQ(library->material("malformed"), nullptr);
    EXPECT_EQ(library->material("wrongtype"), nullptr);
    // The name climbs out of the materials folder, and the result is null just as for a missing
    // file.
    EXPECT_EQ(library->material("../escape"), nullptr);
    EXPECT_EQ(library->mesh("broken"), nullptr);
    EXPECT_TRUE(world->log().contains("mesh 'broken': triangles: index 1 has no vertex", LogLevel::Error));
    EXPECT_EQ(library->sprite("untextured"), nullptr);
    EXPECT_EQ(library->video("endless"), nullptr);
    EXPECT_TRUE(world->log().contains("video 'endless': needs a positive \"length\"", LogLevel::Error));
    EXPECT_TRUE(world->log().contains("sprite 'untextured': needs a \"texture\"", LogLevel::Error));
    // Material errors are matched by folder and name, as in "materials/nothing", while the mesh,
    // sprite and video errors above give the kind and the quoted name.
    for (const char* name : {"materials/nothing", "materials/malformed", "materials/wrongtype"})
        EXPECT_TRUE(world->log().contains(name, LogLevel::Error)) << name;
    // A failed request must leave no empty entry behind, or the retry below would find that
    // instead of the new file.
    EXPECT_FALSE(library->holdsMaterial("nothing"));

    // nothing is remembered about a missing file: once it is there, the next request loads it
    write("materials/nothing.json", R"({"shader": "late"})");
    auto late = library->material("nothing");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->shader(), "late");
}

} // namespace
} // namespace vl
