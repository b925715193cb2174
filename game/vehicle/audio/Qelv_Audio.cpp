#include "game/vehicle/audio/Qelv_Audio.h"

#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_Audio::RegisterSlot(Qelv_CarController& root) {
    root.SetAudio(this);
    return true;
}
