/*
 * Keeps two parallel lists: references that show when an axle has been destroyed, and plain
 * pointers that callers iterate. Axles() prunes before it returns, so callers should ask again
 * rather than keep the pointers.
 */
#include "game/vehicle/vehicle/Qelv_Axles.h"

#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <algorithm>

bool Qelv_Axles::RegisterSlot(Qelv_CarController& root) {
    root.SetAxleManager(this);
    return true;
}

void Qelv_Axles::prune() {
    // A destroyed axle leaves the list rather than leaving a dangling entry.
    bool changed = false;
    for (std::size_t i = 0; i < _axleRefs.size();) {
        if (!_axleRefs[i]) {
            _axleRefs.erase(_axleRefs.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            // Advance only when nothing was erased, because erasing moves the next entry into this
            // index.
            ++i;
        }
    }
    if (changed || _axles.size() != _axleRefs.size()) {
        _axles.clear();
        for (auto& r : _axleRefs)
            _axles.push_back(r.get());
    }
}

const std::vector<Qelv_Axle*>& Qelv_Axles::Axles() {
    prune();
    if (_axles.empty())
        for (auto* a : entity().findAllInChildren<Qelv_Axle>(true))
            AddAxle(a);
    return _axles;
}

void Qelv_Axles::AddAxle(Qelv_Axle* axle) {
    // An axle can arrive both by registering itself and through the search in Axles(), so
    // duplicates are dropped.
    if (!axle || std::find(_axles.begin(), _axles.end(), axle) != _axles.end()) return;
    _axleRefs.push_back(vl::refTo(axle));
    _axles.push_back(axle);
}
