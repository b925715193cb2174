#pragma once
// The options screen's manager as the main menu uses it: applies a saved quality level.
#include "engine/core/Component.h"

class Drav_OptionsManager : public vl::Component {
public:
    // Applies the quality level; remembers it so the screen can show it.
    void SetQualityByLevel2(int level) { appliedQualityLevel = level; }
    int appliedQualityLevel = -1; // -1: none applied yet
};
