// Assets by name: caching per type, failures that are retried, names that must not escape.
#include "engine/store/Assets.h"
#include "tests/store/EnvVar.h"
#include "tests/store/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vl {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Gear and Label read different keys of the same file, which lets a test ask for one asset name as
// two types.
struct Gear {
    float ratio = 1.0f;
    int topSpeed = 0;
};
// Lists the fields read from JSON by name. Keys outside the list are ignored and listed ones may
// be missing: files below with only a ratio still load as Gear.
VL_JSON_RECORD(Gear, ratio, topSpeed)

struct Label {
    std::string name = "none";
};
VL_JSON_RECORD(Label, name)

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() {
        log.setSink({});
        log.capture(true);
        // Members are constructed before this body runs, so assets already holds the root path
        // when the folder is created.
        fs::create_directories(root);
    }
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // Truncating matters because tests write the same asset twice, and nothing of a longer
        // earlier text may remain.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    void writeAsset(const std::string& name, const std::string& text) {
        write(root / (name + ".json"), text);
    }
    // Counts captured errors only, so warnings do not disturb the exact counts. Each comparison
    // adds 0 or 1.
    std::size_t errors() const {
        std::size_t n = 0;
        for (const auto& e : log.captured())
            n += e.level == LogLevel::Error;
        return n;
    }

    // The order of these members matters: root is built from dir, and assets from root and log.
    // Destruction runs in reverse, so assets goes before the log and folder it was given.
    Log log;
    test::TempDir dir;
    fs::path root = dir / "assets";
    Assets assets{root, log};
};

TEST_F(AssetsTest, LoadsOnceAndCachesEachTypeSeparately) {
    writeAsset("cars/roadster", R"({"ratio": 2.5, "topSpeed": 180, "name": "Roadster"})");
    const auto gear = assets.get<Gear>("cars/roadster");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->ratio, 2.5f);
    EXPECT_EQ(gear->topSpeed, 180);

    // The new ratio of 9 shows which text a result came from: 2.5 is the cached object, 9 a fresh
    // read after clear().
    writeAsset("cars/roadster", R"({"ratio": 9, "name": "Changed"})");
    EXPECT_EQ(assets.get<Gear>("cars/roadster"), gear); // cached: the file is not read again
    const auto label = assets.get<Label>("cars/roadster");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->name, "Changed"); // another type is its own entry
    const auto json = assets.getJson("cars/roadster");
    ASSERT_NE(json, nullptr);
    // Raw JSON is cached as well, in an entry apart from those of Gear and Label.
    EXPECT_EQ(assets.getJson("cars/roadster"), json);
    EXPECT_EQ(json->at("ratio"), 9);

    assets.clear();
    const auto reloaded = assets.get<Gear>("cars/roadster");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->ratio, 9.0f);
    EXPECT_EQ(gear->ratio, 2.5f); // pointers handed out before clear stay valid
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AssetsTest, FailureGivesNullAndOneErrorNamingTheAssetAndIsRetried) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // Each case leaves car.json in one bad state. "missing" does nothing because the loop has just
    // removed the file.
    const Case cases[] = {
        {"missing", [] {}},
        {"malformed", [&] { writeAsset("car", R"({"ratio": 2,)"); }},
        {"wrong type", [&] { writeAsset("car", R"({"ratio": "fast"})"); }},
        {"a folder", [&] { fs::create_directories(root / "car.json"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all rather than remove, because it also takes away a folder with contents and
        // accepts a path that does not exist.
        fs::remove_all(root / "car.json");
        c.make();
        // Drops the errors of the previous case, so the count of exactly 1 belongs to this one.
        log.clearCaptured();
        EXPECT_EQ(assets.get<Gear>("car"), nullptr);
        EXPECT_EQ(errors(), 1u);
        EXPECT_TRUE(log.contains("asset 'car'", LogLevel::Error));

        fs::remove_all(root / "car.json");
        writeAsset("car", R"({"ratio": 3})");
        const auto fixed = assets.get<Gear>("car");
        ASSERT_NE(fixed, nullptr); // the failure was not remembered
        EXPECT_EQ(fixed->ratio, 3.0f);
        // Without this the repaired Gear would stay cached, and the next case would get it instead
        // of null.
        assets.clear();
    }
}

TEST_F(AssetsTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // Both files exist and hold valid JSON, so a null result below comes from the name being
    // refused and not from a file that is missing: "../secret" would otherwise give ratio 7.
    write(dir / "secret.json", R"({"ratio": 7})");
    write(root / "sub" / "ok.json", R"({"ratio": 1})");
    // Names that end up inside the folder, such as "./sub/ok" and "sub//ok", are refused too: a
    // name must be in its plain form. The s suffix keeps the text after the \0 in the string;
    // without it that entry would be just "sub/ok".
    const std::string names[] = {"",
                                 "..",
                                 "../secret",
                                 "sub/../../secret",
                                 "sub/..",
                                 (dir / "secret").string(),
                                 "/etc/passwd",
                                 "sub\\ok",
                                 "sub/ok\0../../secret"s,
                                 "sub//ok",
                                 "./sub/ok",
                                 "sub/./ok",
                                 "sub/"};
    for (const auto& name : names) {
        SCOPED_TRACE(quoteForLog(name));
        log.clearCaptured();
        EXPECT_FALSE(assets.exists(name));
        EXPECT_EQ(errors(), 0u); // exists() is a quiet question
        EXPECT_EQ(assets.get<Gear>(name), nullptr);
        EXPECT_EQ(assets.getJson(name), nullptr);
        // Looks for the word "refused", since a missing file gives an error as well.
        EXPECT_TRUE(log.contains("refused", LogLevel::Error));
    }
    // The plain nested name passes, so the rule does not shut out subfolders, and exists() still
    // says false for a good name with no file.
    EXPECT_TRUE(assets.exists("sub/ok"));
    EXPECT_FALSE(assets.exists("sub/missing"));
}

TEST_F(AssetsTest, ThreadsAskingTogetherShareOneCopy) {
    writeAsset("shared", R"({"ratio": 4})");
    // Sized before the threads start, so each writes its own element and the vector never moves.
    // The results are read only after every thread has been joined.
    std::vector<std::shared_ptr<const Gear>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = assets.get<Gear>("shared"); });
    for (auto& t : threads)
        t.join();
    for (const auto& p : seen)
        EXPECT_EQ(p, seen[0]);
    // The comparison above would also hold if every thread had got null, so one pointer is checked
    // as well.
    ASSERT_NE(seen[0], nullptr);
}

TEST(DefaultAssetsRoot, EnvironmentThenBuildFolderThenLocalFolder) {
    {
        test::EnvVar env("VL_ASSETS_DIR", "/tmp/elsewhere");
        EXPECT_EQ(defaultAssetsRoot(), fs::path("/tmp/elsewhere"));
    }
    // A variable that is not set and one set to empty text count the same: both fall back to the
    // folder configured in the build, and to ./assets if that is empty.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        test::EnvVar env("VL_ASSETS_DIR", unset);
        const std::string configured = VL_DEFAULT_ASSETS_DIR;
        EXPECT_EQ(defaultAssetsRoot(), configured.empty() ? fs::path("./assets") : fs::path(configured));
    }
}

} // namespace
} // namespace vl
