#pragma once
// Base of the vehicle package's on-screen widgets.
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_UIComponent : public Qelv_GenericComponent {};
