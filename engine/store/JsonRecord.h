#pragma once
// VL_JSON_RECORD(Type, field1, field2, ...) makes a plain struct readable and writable as a JSON
// object whose keys are the field names, written in the order listed. Put it after the struct,
// in the struct's namespace (the functions it defines are found through the type):
//
//     struct Gear { float ratio = 1; int topSpeed = 0; };
//     VL_JSON_RECORD(Gear, ratio, topSpeed)
//
// Reading: a missing field keeps the struct's default, an unknown field is ignored, a field of
// the wrong JSON type fails the whole read (fromJson reports which one). It also defines
// nlohmann's to_json/from_json hooks, so `nlohmann::json j = gear;` works.
#include "engine/store/JsonValue.h"

// Applies m to each argument (up to 256): the usual deferred-expansion recursion.
#define VL_JSON_PARENS ()
#define VL_JSON_EXPAND(...) VL_JSON_EXPAND3(VL_JSON_EXPAND3(VL_JSON_EXPAND3(VL_JSON_EXPAND3(__VA_ARGS__))))
#define VL_JSON_EXPAND3(...) VL_JSON_EXPAND2(VL_JSON_EXPAND2(VL_JSON_EXPAND2(VL_JSON_EXPAND2(__VA_ARGS__))))
#define VL_JSON_EXPAND2(...) VL_JSON_EXPAND1(VL_JSON_EXPAND1(VL_JSON_EXPAND1(VL_JSON_EXPAND1(__VA_ARGS__))))
#define VL_JSON_EXPAND1(...) __VA_ARGS__
#define VL_JSON_FOR_EACH(m, ...) __VA_OPT__(VL_JSON_EXPAND(VL_JSON_FOR_EACH_STEP(m, __VA_ARGS__)))
#define VL_JSON_FOR_EACH_STEP(m, first, ...)                                                                 \
    m(first) __VA_OPT__(VL_JSON_FOR_EACH_AGAIN VL_JSON_PARENS(m, __VA_ARGS__))
#define VL_JSON_FOR_EACH_AGAIN() VL_JSON_FOR_EACH_STEP

#define VL_JSON_WRITE_FIELD(field) ::vl::json_detail::writeField(vlJson, #field, vlValue.field);
#define VL_JSON_READ_FIELD(field) ::vl::json_detail::readField(vlJson, #field, vlValue.field);

#define VL_JSON_RECORD(Type, ...)                                                                            \
    template <class VlJson> void jsonWrite(VlJson& vlJson, const Type& vlValue) {                            \
        vlJson = VlJson::object();                                                                           \
        VL_JSON_FOR_EACH(VL_JSON_WRITE_FIELD, __VA_ARGS__)                                                   \
    }                                                                                                        \
    template <class VlJson> void jsonRead(const VlJson& vlJson, Type& vlValue) {                             \
        ::vl::json_detail::requireObject(vlJson);                                                            \
        VL_JSON_FOR_EACH(VL_JSON_READ_FIELD, __VA_ARGS__)                                                    \
    }                                                                                                        \
    template <class VlJson> void to_json(VlJson& vlJson, const Type& vlValue) {                              \
        jsonWrite(vlJson, vlValue);                                                                          \
    }                                                                                                        \
    template <class VlJson> void from_json(const VlJson& vlJson, Type& vlValue) {                            \
        jsonRead(vlJson, vlValue);                                                                           \
    }
