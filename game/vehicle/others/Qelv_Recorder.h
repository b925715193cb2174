#pragma once
// The vehicle's recorder add-on as the input events see it: record and replay toggles and
// their states. It keeps no recording of its own; it takes its place in the add-on holder.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_Recorder : public Qelv_Component {
public:
    bool recording = false, playing = false;
    // Toggles recording (and ends a replay).
    void Record() {
        recording = !recording;
        if (recording) playing = false;
    }
    // Toggles the replay (and ends a recording).
    void Play() {
        playing = !playing;
        if (playing) recording = false;
    }

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
};
