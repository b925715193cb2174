#pragma once
// One car's loadout: body paint, spoiler, siren, wheel, four decals, neon, four performance
// levels and the tuning record. Its JSON text (keys in declaration order, the tuning record
// nested) is the value of the car's local key and of its database node. The tuning record is
// shared with the car's tuning manager once that manager has initialised.
#include "engine/base/Result.h"
#include "engine/math/Color.h"
#include "game/vehicle/customization/Qelv_CustomizationData.h"

#include <memory>
#include <string>
#include <string_view>

namespace vl {
class Log;
}
class Qelv_UpgradeComponent;

// The tuning record inside a loadout's JSON: written as an object, and a missing or null one
// reads as a fresh default record.
template <class J> void jsonWrite(J& j, const std::shared_ptr<Qelv_CustomizationData>& data) {
    jsonWrite(j, data ? *data : Qelv_CustomizationData{});
}
template <class J> void jsonRead(const J& j, std::shared_ptr<Qelv_CustomizationData>& data) {
    auto fresh = std::make_shared<Qelv_CustomizationData>();
    if (!j.is_null()) jsonRead(j, *fresh);
    data = std::move(fresh);
}

class Qelv_CustomizationLoadout {
public:
    // The paint that means "not painted".
    static constexpr vl::Color Unpainted{1, 1, 1, 0};
    static constexpr int MaxLevel = 5;

    vl::Color paint = Unpainted;
    int spoiler = -1;
    int siren = -1;
    int wheel = -1;
    int engineLevel = 0;
    int handlingLevel = 0;
    int brakeLevel = 0;
    int speedLevel = 0;
    int decalIndexFront = -1;
    int decalIndexBack = -1;
    int decalIndexLeft = -1;
    int decalIndexRight = -1;
    int neonIndex = -1;
    std::shared_ptr<Qelv_CustomizationData> customizationData = std::make_shared<Qelv_CustomizationData>();

    // Whether a colour counts as painted: it differs from (1, 1, 1, 0) by the engine's tolerance.
    static bool IsPainted(const vl::Color& c);

    // Copies one part manager's state into the loadout; other components change nothing.
    void UpdateLoadout(Qelv_UpgradeComponent* component);

    std::string ToJson() const;
    // A fresh loadout read from stored or received text. Values out of their range (levels
    // outside 0..5, indices below -1) are bounded and, when a log is given, reported in one line.
    static vl::Result<Qelv_CustomizationLoadout> FromJson(std::string_view text, vl::Log* log = nullptr,
                                                          std::string_view where = {});
    // Bounds levels to 0..5 and indices to -1 or more; true when something had to change.
    bool Bound();
};

VL_JSON_RECORD(Qelv_CustomizationLoadout, paint, spoiler, siren, wheel, engineLevel, handlingLevel,
               brakeLevel, speedLevel, decalIndexFront, decalIndexBack, decalIndexLeft, decalIndexRight,
               neonIndex, customizationData)
