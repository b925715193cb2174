#pragma once
// Marks the main menu's canvas.
#include "engine/core/Component.h"

class Drav_MainMenuCanvas : public vl::Component {};
