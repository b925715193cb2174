#pragma once
// Puts the game in a world: the durable queue of unacknowledged cloud writes (a SQLite file in
// the data folder; in memory, with an error logged, when that file cannot be used) and the
// game's scenes. Call it after installOnline and before loading the first scene.
#include "engine/core/World.h"

#include <string>

namespace vl::app {

void installGame(World& world, const std::string& dataDir);

} // namespace vl::app
