#pragma once
// The vehicle's recorder, which records and replays its drive: registers itself in the
// vehicle's add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Recorder : public Qelv_Component {
protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
