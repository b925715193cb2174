#pragma once
// Trails and line renderers as plain state: the positions and look a backend strokes.
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace vl {

// Leaves a fading ribbon behind a moving entity. While emitting, the renderer records a point
// whenever the entity has moved at least minVertexDistance; points older than `time` go.
class Trail : public Copyable<Trail, Renderer> {
public:
    Trail() : Copyable<Trail, Renderer>(RendererKind::Trail) {}
    float time = 1;
    float startWidth = 0.1f, endWidth = 0;
    Color startColor = Color::white(), endColor = Color::clear();
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool autodestruct = false;

    const std::vector<Vec3>& points() const { return points_; }
    void clear() { points_.clear(), ages_.clear(); }

protected:
    void onLateFrame() override;

private:
    std::vector<Vec3> points_;
    std::vector<float> ages_;
};

class LineRenderer : public Copyable<LineRenderer, Renderer> {
public:
    LineRenderer() : Copyable<LineRenderer, Renderer>(RendererKind::Line) {}
    std::vector<Vec3> positions;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    bool loop = false;
    bool useWorldSpace = true;
};

} // namespace vl
