#pragma once
// Steps through the scene's sky materials and reflection cubemaps (buttons), wrapping at both
// ends, and shows both indices in their texts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Widgets.h"

#include <memory>
#include <string>
#include <vector>

class SkyBoxAndRefProbe : public vl::Component {
public:
    std::vector<std::shared_ptr<vl::Material>> skyboxMaterials;
    std::vector<std::string> reflectionCubemaps;
    int currentSkyboxIndex = 0, currentProbeIndex = 0;
    vl::Ref<vl::ui::Label> currentSkyboxIndexTxt, currentProbeIndexTxt;

    void skyIleri() { ChangeSkybox(+1); }
    void skyGeri() { ChangeSkybox(-1); }
    void RefIleri() { ChangeReflectionProbe(+1); }
    void RefGeri() { ChangeReflectionProbe(-1); }
    void topluIleri();
    void topluGeri();
    void ChangeSkybox(int direction);
    void ChangeReflectionProbe(int direction);
    void indexleriGuncelle();
};
