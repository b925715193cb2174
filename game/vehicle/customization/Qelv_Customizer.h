#pragma once
// The vehicle's customiser: registers itself as the vehicle root's customiser. The menu asks it
// to save the looks, and to drop previews by re-applying the saved looks; it counts each ask.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Customizer : public Qelv_Component {
public:
    void Save() { ++saves; }
    void Initialize() { ++initializations; }
    void initStickerKayitsiz() { ++stickerRestores; }
    int saves = 0, initializations = 0, stickerRestores = 0;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
