#pragma once
// Marks a siren object that the siren manager shows or hides.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_VehicleUpgrade_Siren : public Qelv_Component {};
