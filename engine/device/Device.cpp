/*
 * Converts notification permissions and platform kinds to and from their names through two
 * constant tables; a value outside a table reads as "unknown", and an unlisted name gives nullopt.
 */
#include "engine/device/Device.h"

#include "engine/device/EnumNames.h"

namespace vl {
namespace {

// Entries follow the enum's order, since the value is the index: Denied is 1 and reads names[1].
constexpr EnumNames<NotificationPermission, 4> permissionNames{
    {"NotDetermined", "Denied", "Authorized", "Provisional"}};
constexpr EnumNames<PlatformKind, 3> platformNames{{"desktop", "android", "ios"}};

} // namespace

std::string_view notificationPermissionName(NotificationPermission p) {
    return permissionNames.name(p);
}
std::optional<NotificationPermission> notificationPermissionFromName(std::string_view name) {
    return permissionNames.find(name);
}

std::string_view platformName(PlatformKind p) {
    return platformNames.name(p);
}
std::optional<PlatformKind> platformFromName(std::string_view name) {
    return platformNames.find(name);
}

} // namespace vl
