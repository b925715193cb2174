#pragma once
// A world with a 800x600 screen-space canvas, and helpers to add rects and widgets.
#include "engine/ui/Keyframes.h"
#include "engine/ui/Ui.h"
#include "tests/core/TestWorld.h"
#include "tests/math/Near.h"

namespace vl::test {

struct UiFixture : ::testing::Test {
    TestWorld w;
    ui::Ui& router = ui::Ui::of(w.world);
    Entity* canvasEntity = nullptr;

    UiFixture() {
        auto& s = Screen::of(w.world);
        s.width = 800;
        s.height = 600;
        canvasEntity = &w.world.createEntity("Canvas");
        canvasEntity->add<ui::Canvas>();
        router.readsInputDevices = false;
        w.tick();
    }

    // A rect with the given centre and size in canvas pixels (anchored at the bottom-left).
    template <class W = ui::Image>
    W& widget(const char* name, Vec2 center, Vec2 size, Entity* parent = nullptr) {
        auto& e = w.world.createEntity(name, parent ? parent : canvasEntity);
        auto& r = e.add<ui::Rect>();
        if (!parent) r.setAnchors({0, 0}, {0, 0});
        r.setSizeDelta(size);
        r.setAnchoredPosition(center);
        if constexpr (!std::is_base_of_v<ui::Graphic, W>) e.add<ui::Image>();
        return e.add<W>();
    }

    void click(Vec2 p) {
        router.pointerDown(-1, p);
        router.pointerUp(-1, p);
    }
};

} // namespace vl::test
