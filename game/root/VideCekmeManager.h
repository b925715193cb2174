#pragma once
// A recording aid: number key 1 hides the two canvases, 2 shows them, 3 moves the vehicle camera
// to its next mode (tested in that order each frame).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

#include <vector>

class Qelv_Camera;

class VideCekmeManager : public vl::Component {
public:
    std::vector<vl::Ref<vl::ui::Group>> cg;
    vl::Ref<Qelv_Camera> qelv_Camera;

protected:
    void onFrame() override;

private:
    void SetAlpha(float alpha);
};
