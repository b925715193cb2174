/*
 * Places the camera in the late frame step, and leaves it where it is when there is no followed
 * object.
 */
#include "game/root/FollowPlayer.h"

#include "engine/core/Entity.h"

void FollowPlayer::onLateFrame() {
    auto* player = Player.get();
    if (!player) return;
    const vl::Vec3 p = player->transform().position();
    transform().setPositionAndRotation({p.x, 25, p.z},
                                       vl::Quat::euler(55, player->transform().eulerAngles().y, 180));
}
