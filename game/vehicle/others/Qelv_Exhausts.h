#pragma once
// The vehicle's exhausts: registers in the add-on holder and finds the car's exhaust pipes.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_Exhaust;

class Qelv_Exhausts : public Qelv_Component {
public:
    // Every exhaust below the vehicle root (inactive included); searched again only when the
    // root's subtree has changed since the last call.
    const std::vector<Qelv_Exhaust*>& Exhaust();
    // The same search below this holder.
    std::vector<Qelv_Exhaust*> GetAllExhausts();

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    std::vector<Qelv_Exhaust*> _exhausts;
    // The root and its structure version the list was gathered for.
    vl::Ref<Qelv_CarController> _searchedRoot;
    unsigned _searchedVersion = 0;
};
