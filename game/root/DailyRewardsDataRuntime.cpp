/*
 * Loads the timer settings by asset name as shared, read-only data; callers must handle null.
 */
#include "game/root/DailyRewardsDataRuntime.h"

#include "game/template/Drav_Asset.h"

std::shared_ptr<const DailyRewardsDataRuntime> DailyRewardsDataRuntime::Instance() {
    return Drav_Asset<DailyRewardsDataRuntime>::Load("DailyRewardsDataRuntime");
}
