#pragma once
// Base of the vehicle package's on-screen pieces.
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_UIComponent : public Qelv_GenericComponent {};
