#pragma once
// The UI on top of the scene: world-space canvases through their camera, then screen-space
// canvases in sort order; within a canvas, hierarchy order (later on top). Images draw their
// sprite (or a plain rect) with fill, labels their runs through the glyph atlas.
#include "engine/core/World.h"
#include "engine/desktop/GlResources.h"

namespace vl::desktop {

class GlyphFonts;

void drawUiCanvases(World& world, QuadBatch& batch, TextureCache& textures, GlyphFonts* fonts,
                    DrawCounter& counter);

} // namespace vl::desktop
