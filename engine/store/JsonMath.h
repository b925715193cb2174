#pragma once
// The math types as JSON objects: Vec2 {x,y}, Vec3 {x,y,z}, Vec4 {x,y,z,w}, Quat {x,y,z,w},
// Color {r,g,b,a}. A missing component keeps the type's default (a Quat's w and a Color's a
// are 1), so {"x": 2} reads as Vec3{2, 0, 0}.
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
#include "engine/store/JsonRecord.h"

namespace vl {

VL_JSON_RECORD(Vec2, x, y)
VL_JSON_RECORD(Vec3, x, y, z)
VL_JSON_RECORD(Vec4, x, y, z, w)
VL_JSON_RECORD(Quat, x, y, z, w)
VL_JSON_RECORD(Color, r, g, b, a)

} // namespace vl
