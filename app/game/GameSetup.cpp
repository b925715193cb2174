/*
 * Opens the queue of cloud writes and registers it as a service, then registers the scenes. Both
 * outcomes of opening put a queue in the world, so setup continues without the file.
 */
#include "GameSetup.h"

#include "game/baglanti/PendingCloudWrites.h"
#include "game/content/GameScenes.h"

#include <filesystem>
#include <system_error>

namespace vl::app {

void installGame(World& world, const std::string& dataDir) {
    std::error_code ec;
    // The error code only prevents an exception; whether the file is usable is decided by open
    // below.
    std::filesystem::create_directories(dataDir, ec);
    const auto file = std::filesystem::path(dataDir) / "cloud-writes.db";
    auto queue = PendingCloudWrites::open(file);
    if (queue) {
        world.services().put<PendingCloudWrites>(*queue);
        world.log().message("Unconfirmed cloud saves are kept in " + file.string() + ".");
    } else {
        world.log().error(queue.error() + "; unconfirmed saves are kept in memory only.");
        world.services().put<PendingCloudWrites>(PendingCloudWrites::inMemory());
    }
    GameScenes::Register(world);
}

} // namespace vl::app
