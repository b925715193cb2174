/*
 * Checks that the world options decide where settings live: in a file that a later world reads
 * again, or in memory for scripted worlds.
 */
#include "engine/core/World.h"
#include "tests/store/TempDir.h"

#include <gtest/gtest.h>

using namespace vl;

TEST(WorldSettings, AFileStoreNamedInTheOptionsKeepsValuesAcrossARestart) {
    test::TempDir dir;
    auto options = [&] {
        WorldOptions o = WorldOptions::scripted();
        o.settingsFile = dir / "settings.db";
        return o;
    };
    {
        // The inner scope destroys the first world before the second opens the same file.
        World first(options());
        first.settings().setInt("Coins", 250);
        EXPECT_EQ(first.settings().describe(), "file " + (dir / "settings.db").string());
    }
    World second(options());
    EXPECT_EQ(second.settings().getInt("Coins"), 250);
}

TEST(WorldSettings, TestWorldsKeepSettingsInMemory) {
    World world(WorldOptions::scripted());
    EXPECT_EQ(world.settings().describe(), "in memory");
    EXPECT_FALSE(WorldOptions::persistent("game").settingsFile.empty());
}
