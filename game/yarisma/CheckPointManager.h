#pragma once
// A challenge checkpoint: remembers whether the own car passed since its set was last shown,
// hides its two markers when it does, and plays its effects when another car passes.
#include "engine/audio/Sound.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Particles.h"

#include <cstdint>
#include <vector>

class CheckPointManager : public vl::Component {
public:
    vl::Ref<vl::Sound> checkpointSound;
    std::vector<vl::Ref<vl::Entity>> KapanmasiGerekenler;
    bool BenGectim = false;
    vl::Ref<vl::Particles> BaskasiGecti1, BaskasiGecti2;
    std::uint32_t groundLayer = ~0u;

    void CheckPointBenGectim();
    void CheckPointBaskasiGecti();
    // Puts the checkpoint on the ground below it (a placement tool).
    void YuksekligiAyara();

protected:
    void onEnabled() override;

private:
    void ShowMarkers(bool shown);
};
