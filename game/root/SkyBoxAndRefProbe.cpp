/*
 * Moves two independent indices, one for the sky materials and one for the reflection cubemaps,
 * and applies the chosen entry to the scene's lighting. Each change refreshes the ambient light
 * and then the index texts. An empty list or an entity without a scene leaves index and lighting
 * as they were.
 */
#include "game/root/SkyBoxAndRefProbe.h"

#include "engine/core/Entity.h"
#include "engine/render/FrameSettings.h"

namespace {
// (direction + n + index) mod n, kept in 0..n-1 for any direction.
int step(int index, int direction, int n) {
    // From 0 one step back in 5 gives (-1 + 5 + 0) % 5 = 4. The second modulo covers larger
    // negative steps, where % alone stays negative: -7 gives -2, then 3. n must not be 0.
    return ((direction + n + index) % n + n) % n;
}
} // namespace

// Each list wraps at its own length, so the indices can part: with 3 skies and 2 cubemaps, three
// steps from 0 end at sky 0 and cubemap 1.
void SkyBoxAndRefProbe::topluIleri() {
    ChangeSkybox(+1);
    ChangeReflectionProbe(+1);
}

void SkyBoxAndRefProbe::topluGeri() {
    ChangeSkybox(-1);
    ChangeReflectionProbe(-1);
}

void SkyBoxAndRefProbe::ChangeSkybox(int direction) {
    const int n = static_cast<int>(skyboxMaterials.size());
    if (n == 0 || !entity().scene()) return;
    currentSkyboxIndex = step(currentSkyboxIndex, direction, n);
    auto& lighting = vl::SceneLighting::of(*entity().scene());
    lighting.skyMaterial = skyboxMaterials[currentSkyboxIndex];
    lighting.refreshAmbient();
    indexleriGuncelle();
}

void SkyBoxAndRefProbe::ChangeReflectionProbe(int direction) {
    const int n = static_cast<int>(reflectionCubemaps.size());
    if (n == 0 || !entity().scene()) return;
    currentProbeIndex = step(currentProbeIndex, direction, n);
    auto& lighting = vl::SceneLighting::of(*entity().scene());
    lighting.reflectionCubemap = reflectionCubemaps[currentProbeIndex];
    lighting.refreshAmbient();
    indexleriGuncelle();
}

void SkyBoxAndRefProbe::indexleriGuncelle() {
    if (auto* t = currentSkyboxIndexTxt.get()) t->text = std::to_string(currentSkyboxIndex);
    if (auto* t = currentProbeIndexTxt.get()) t->text = std::to_string(currentProbeIndex);
}
