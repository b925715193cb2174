#pragma once
// Sets the sign-in scene's music sources to the kept master volume (default 1) times 0.35.
#include "engine/audio/Sound.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class SignSahneAyarlari : public vl::Component {
public:
    static constexpr float MusicShare = 0.35f;
    std::vector<vl::Ref<vl::Sound>> MuzikSesleri;

protected:
    void onFirstFrame() override;
};
