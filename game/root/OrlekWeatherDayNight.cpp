/*
 * Switches the sun between soft shadows and none, doing nothing when no sun is set, and writes the
 * season text to the log.
 */
#include "game/root/OrlekWeatherDayNight.h"

#include "engine/core/World.h"

void OrlekWeatherDayNight::EnableShadows() {
    if (auto* s = sun.get()) s->shadows = vl::LightShadows::Soft;
}

void OrlekWeatherDayNight::DisableShadows() {
    if (auto* s = sun.get()) s->shadows = vl::LightShadows::None;
}

void OrlekWeatherDayNight::durumSorgula(const std::string& season) {
    world().log().message(season);
}
