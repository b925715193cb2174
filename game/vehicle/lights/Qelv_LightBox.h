#pragma once
// Marks the object that holds a car's lamps; it has no behaviour of its own.
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_LightBox : public Qelv_GenericComponent {};
