#pragma once
// An overhead camera: after every frame it stands 25 m up over the followed object, looking
// down at 55 degrees along its heading.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Qelv_SceneManager;

class FollowPlayer : public vl::Component {
public:
    vl::Ref<vl::Entity> Player;
    vl::Ref<Qelv_SceneManager> qelv_SceneManager;

protected:
    void onLateFrame() override;
};
