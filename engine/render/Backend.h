#pragma once
// Where frames go. The game never talks to a backend: it sets state on the model, and the
// render system hands the world to the backend at the end of every frame. The headless backend
// draws nothing; it counts frames and fulfils screenshot requests with a plain image of the
// main camera's background, so that code which shares a screenshot has a file to share.
#include "engine/core/World.h"

#include <memory>

namespace vl {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // Called at the end of every frame.
    virtual void present(World& world) = 0;
};

class HeadlessRenderBackend : public RenderBackend {
public:
    const char* name() const override { return "headless"; }
    void present(World& world) override;
    long framesPresented() const { return frames_; }

private:
    long frames_ = 0;
};

class Render {
public:
    // Installs the render system with a backend (headless by default) once per world.
    static Render& of(World& world);
    RenderBackend& backend() { return *backend_; }
    void setBackend(std::shared_ptr<RenderBackend> backend) { backend_ = std::move(backend); }

private:
    std::shared_ptr<RenderBackend> backend_ = std::make_shared<HeadlessRenderBackend>();
};

} // namespace vl
