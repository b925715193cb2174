#pragma once
// Hooks for the day-night and weather events set in a scene: the sun's shadows on and off, and
// the season logged as it comes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

#include <string>

class OrlekWeatherDayNight : public vl::Component {
public:
    vl::Ref<vl::Light> sun;

    void EnableShadows();
    void DisableShadows();
    void durumSorgula(const std::string& season);
};
