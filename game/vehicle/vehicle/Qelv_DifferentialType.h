#pragma once
// How a differential splits torque between its two wheels.
enum class Qelv_DifferentialType { Open = 0, Limited = 1, FullLocked = 2, Direct = 3 };
