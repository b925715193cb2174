#pragma once
// One lamp of a vehicle: fades its light toward the intensity its kind asks for (from the
// lights manager's switches), makes its lamp meshes glow with it, drives its flare by where the
// camera looks from, and can be broken by collisions and repaired.
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>
#include <string>
#include <vector>

class Qelv_Light : public Qelv_Component {
public:
    enum class LightType {
        Headlight_LowBeam = 0,
        Headlight_HighBeam = 1,
        Brakelight = 2,
        Taillight = 3,
        Reverselight = 4,
        IndicatorLeftLight = 5,
        IndicatorRightLight = 6
    };
    struct Qelv_EmissiveRenderer {
        vl::Ref<vl::Renderer> emissiveRenderer;
        int emissiveMaterialIndex = 0;
        std::shared_ptr<vl::Material> emissiveMaterial;
        vl::Color emissiveColor{1, 1, 1, 1};
        std::string shaderKeywordEmissionEnable = "_EMISSION";
        std::string shaderKeywordEmissionColor = "_EmissionColor";
    };

    vl::Ref<vl::Light> _lightSource;
    LightType lightType = LightType::Headlight_LowBeam;
    vl::LightRenderMode lightRendererMode = vl::LightRenderMode::Auto;
    bool overrideRenderMode = false;
    float intensity = 1;
    float smoothness = 0.5f;
    vl::Ref<vl::Renderer> emissiveRenderer;
    int emissiveMaterialIndex = 0;
    std::shared_ptr<vl::Material> emissiveMaterial;
    vl::Color emissiveColor{1, 1, 1, 1};
    std::string shaderKeywordEmissionEnable = "_EMISSION";
    std::string shaderKeywordEmissionColor = "_EmissionColor";
    std::vector<Qelv_EmissiveRenderer> additionalEmissiveRenderers;
    bool useLensFlares = true;
    vl::Ref<vl::Glare> lensFlare_SRP;
    float flareBrightness = 1.5f;
    float finalFlareBrightness = 0;
    bool isBreakable = true;
    float strength = 100;
    int breakPoint = 35;
    float orgStrength = 100;
    bool broken = false;
    vl::Ref<vl::Camera> mainCam;

    // The light on the same object, found on first use.
    vl::Light* LightSource();
    vl::Color GetLightColor();
    void SetLightColor(vl::Color color);
    void OnCollision(float impulse);
    void OnRepair();
    void Reload() override;
    void Lighting(float target);
    void LensFlare_SRP();
    void FindMainCamera();

    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onFirstFrame() override;

private:
    float TargetIntensity();
    void Glow(vl::Renderer* renderer, int index, std::shared_ptr<vl::Material>& material, vl::Color color,
              const std::string& keyword, const std::string& property);
};
