#pragma once
// One exhaust pipe on a particle-system object: smoke while slow, flames on the rev cut or
// with NOS (the audio plays pops while `popping`), and a flare seen from behind.
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Exhaust : public Qelv_Component {
public:
    bool flameOnCutOff = false;
    vl::Ref<vl::Particles> particle; // the smoke; its emission settings are the "emission module"
    vl::Ref<vl::Particles> flame;    // set in the template
    vl::Ref<vl::Light> flameLight;   // the first light below the flame
    vl::Ref<vl::Glare> lensFlare;    // the first flare below the exhaust
    float flareBrightness = 1;
    float finalFlareBrightness = 0;
    float flameTime = 0;
    vl::Color flameColor{1, 0, 0, 1};
    vl::Color boostFlameColor{0, 0, 1, 1};
    float minEmission = 5, maxEmission = 20;
    float minSize = 1, maxSize = 4;
    float minSpeed = 0.1f, maxSpeed = 1;
    bool popping = false;

    void VehicleFrame() override;

protected:
    void onFirstFrame() override;

private:
    void Smoke();
    void Flame();
    void LensFlare();
    void FlameOff();
};
