/*
 * Checks that userDataDir() prefers XDG_DATA_HOME, falls back to HOME, and creates the folder it
 * returns.
 */
#include "engine/store/UserDataDir.h"
#include "tests/store/EnvVar.h"
#include "tests/store/TempDir.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

namespace fs = std::filesystem;

TEST(UserDataDir, FollowsXdgDataHomeElseHomeAndIsCreated) {
    test::TempDir dir;
    {
        test::EnvVar xdg("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(userDataDir(), dir / "data" / "vorlane");
        EXPECT_TRUE(fs::is_directory(dir / "data" / "vorlane"));
    }
    test::EnvVar home("HOME", dir.path().c_str());
    // Unset, empty and relative values all count as no setting, so each of them must lead to
    // .local/share under HOME.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        test::EnvVar env("XDG_DATA_HOME", xdg);
        EXPECT_EQ(userDataDir(), dir / ".local" / "share" / "vorlane");
    }
    EXPECT_TRUE(fs::is_directory(dir / ".local" / "share" / "vorlane"));
}

} // namespace
} // namespace vl
