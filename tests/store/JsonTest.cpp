// Records to and from JSON text: defaults, strict types, exact floats.
#include "engine/store/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vl {
namespace {

// Checks toJson and fromJson with small records whose fields are registered through
// VL_JSON_RECORD, comparing exact text, values after a round trip, or error messages. Car gathers
// the kinds of field under test, while Order and Speed isolate field order and null handling.
// Results of fromJson are checked with ok() before they are dereferenced, and a failed result is
// read through error(). The bits helpers compare numbers where == would miss a difference.
enum class Drive { Front = 0, Rear = 1, All = 2 };

struct Gear {
    float ratio = 1.0f;
    int topSpeed = 0;
    bool operator==(const Gear&) const = default;
};
// The names listed here, in this order, are the keys the tests expect in the text, so a member
// added to the struct has to be added here too.
VL_JSON_RECORD(Gear, ratio, topSpeed)

struct Car {
    // Defaults such as 2 seats or a mass of 1200 differ from zeroed values, so the tests can tell
    // a default that was kept from a field that was cleared.
    std::string name = "unnamed";
    int seats = 2;
    bool electric = false;
    double mass = 1200.0;
    Drive drive = Drive::Rear;
    Vec2 size{1.8f, 4.2f};
    Vec3 centerOfMass{0, 0.5f, 0};
    Vec4 tuning{};
    Quat rotation{};
    Color paint = Color::red();
    std::vector<Gear> gears;
    Gear reverse{-3.0f, 20};
    std::optional<int> license;
    std::optional<std::string> nickname = "car";
    std::map<std::string, float> grip;
    std::uint64_t odometer = 0;
    bool operator==(const Car&) const = default;
};
VL_JSON_RECORD(Car, name, seats, electric, mass, drive, size, centerOfMass, tuning, rotation, paint, gears,
               reverse, license, nickname, grip, odometer)

struct Order {
    int zeta = 1;
    int alpha = 2;
    int mid = 3;
};
VL_JSON_RECORD(Order, zeta, alpha, mid)

struct Speed {
    // The three defaults differ from each other and from zero, which shows exactly which field
    // fell back to its default.
    float value = 5.0f;
    double precise = 6.0;
    std::optional<float> maybe = 7.0f;
};
VL_JSON_RECORD(Speed, value, precise, maybe)

std::uint32_t bits(float f) {
    // Comparing bits also catches a lost sign of zero: -0.0f == 0.0f is true, but their bits are
    // 0x80000000 and 0.
    return std::bit_cast<std::uint32_t>(f);
}
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

TEST(Json, EveryKindOfFieldRoundTrips) {
    Car car;
    // Covers a quote, which must be escaped in JSON, and a two-byte UTF-8 character.
    car.name = "Roadster \"R\" \xc3\xa9";
    car.seats = 4;
    car.electric = true;
    car.mass = 1432.125;
    car.drive = Drive::All;
    car.size = {2.0f, 4.5f};
    car.centerOfMass = {0.1f, -0.25f, 1e-3f};
    car.tuning = {1, 2, 3, 4};
    car.rotation = {0.5f, 0.5f, 0.5f, 0.5f};
    car.paint = {0.2f, 0.4f, 0.6f, 0.8f};
    car.gears = {{3.2f, 40}, {2.1f, 80}, {1.0f, 150}};
    car.reverse = {-2.9f, 15};
    car.license = 1234;
    // The default is "car", so an empty optional has to come back as empty. If the writer simply
    // left the field out, the reader would restore "car" and the comparison would fail.
    car.nickname.reset();
    car.grip = {{"front", 1.1f}, {"rear", 0.9f}};
    // 18446744073709551615 fits neither a signed 64-bit integer nor a double exactly, so a detour
    // through either would change it.
    car.odometer = std::numeric_limits<std::uint64_t>::max();

    for (bool pretty : {false, true}) {
        const std::string text = toJson(car, pretty);
        auto back = fromJson<Car>(text);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, car) << text;
    }
    // nlohmann's own conversions use the same reader and writer.
    const nlohmann::json j = car.gears[1];
    EXPECT_EQ(j.get<Gear>(), car.gears[1]);
}

TEST(Json, WritesFieldsInDeclarationOrderAndShortFloats) {
    // The names are out of alphabetical order on purpose: a plain nlohmann::json object sorts its
    // keys and would put alpha first.
    EXPECT_EQ(toJson(Order{}), R"({"zeta":1,"alpha":2,"mid":3})");
    // 0.1f widened to double is about 0.10000000149, so printing it as a double would give the
    // long form instead of 0.1.
    EXPECT_EQ(toJson(Gear{0.1f, 100}), R"({"ratio":0.1,"topSpeed":100})");
    EXPECT_EQ(toJson(Drive::All), "2");
    EXPECT_EQ(toJson(Vec3{1, 2, 3}), R"({"x":1.0,"y":2.0,"z":3.0})");
    EXPECT_EQ(toJson(Color{1, 0, 0, 1}), R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})");
    EXPECT_EQ(toJson(Gear{}, true), "{\n  \"ratio\": 1.0,\n  \"topSpeed\": 0\n}");
}

TEST(Json, MissingFieldsKeepDefaultsAndUnknownFieldsAreIgnored) {
    // Partial objects are merged at each level. The empty "reverse" keeps Car's own default of
    // {-3, 20}, not Gear's {1, 0}, whereas a new element of "gears" starts from Gear's defaults
    // and so gets topSpeed 0.
    auto car = fromJson<Car>(R"({"seats": 4, "unknown": [1, {"x": 2}], "centerOfMass": {"y": 2},
                                  "rotation": {"y": 1}, "gears": [{"ratio": 3}], "reverse": {}})");
    ASSERT_TRUE(car.ok()) << car.error();
    Car expected;
    expected.seats = 4;
    expected.centerOfMass = {0, 2, 0};
    expected.rotation = {0, 1, 0, 1}; // w keeps its default of 1
    expected.gears = {{3.0f, 0}};
    EXPECT_EQ(*car, expected);
    EXPECT_EQ(car->paint, Color::red());
    EXPECT_EQ(car->nickname, "car");

    auto empty = fromJson<Car>("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, Car{});
}

TEST(Json, WrongTypesFailAndSayWhere) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each text has one wrong value, and the fragment pins the reason, the path to the value, or
    // both. 5000000000 is above the int maximum of 2147483647, and 1e39 is above the largest
    // float, about 3.4e38. An array index appears in the path, as in gears[1].ratio, and an error
    // in the root value has no path to name.
    const Case cases[] = {
        {R"({"seats": "four"})", "expected an integer, got string at 'seats'"},
        {R"({"seats": 3.5})", "got a number with a fraction at 'seats'"},
        {R"({"seats": true})", "expected an integer, got boolean at 'seats'"},
        {R"({"seats": 5000000000})", "out of range: 5000000000 does not fit in this integer type at 'seats'"},
        {R"({"odometer": -1})", "out of range: -1 does not fit in this integer type at 'odometer'"},
        {R"({"electric": 1})", "expected true or false, got number at 'electric'"},
        {R"({"name": 5})", "expected a string, got number at 'name'"},
        {R"({"mass": "heavy"})", "expected a number, got string at 'mass'"},
        {R"({"drive": "rear"})", "at 'drive'"},
        {R"({"gears": {"ratio": 1}})", "expected an array, got object at 'gears'"},
        {R"({"gears": [{"ratio": 1}, {"ratio": "x"}]})", "at 'gears[1].ratio'"},
        {R"({"gears": [5]})", "expected an object, got number at 'gears[0]'"},
        {R"({"centerOfMass": [1, 2, 3]})", "expected an object, got array at 'centerOfMass'"},
        {R"({"paint": {"r": "red"}})", "at 'paint.r'"},
        {R"({"grip": {"front": "high"}})", "at 'grip.front'"},
        {R"({"reverse": {"ratio": 1e39}})", "out of range: 1e+39 does not fit in a float at 'reverse.ratio'"},
        {R"({"license": "x"})", "at 'license'"},
        {R"([1, 2])", "expected an object, got array (at the top level)"},
    };
    for (const auto& c : cases) {
        auto car = fromJson<Car>(c.json);
        ASSERT_FALSE(car.ok()) << c.json;
        // Only a fragment has to match, so the wording around it can change without breaking the
        // case.
        EXPECT_NE(car.error().find(c.mentions), std::string::npos) << c.json << " -> " << car.error();
    }
}

TEST(Json, MalformedTextFailsWithTheParserPosition) {
    // Two of these are less plain: \xff is not valid UTF-8 inside a string, and 1e400 overflows a
    // double, so the parser rejects it before the array could be refused for not being an object.
    const char* cases[] = {
        "", "{", R"({"seats": 1,})", "nul", "{} extra", "{\"name\": \"\xff\"}", "{'seats': 1}", "[1e400]"};
    for (const char* text : cases) {
        auto car = fromJson<Car>(text);
        ASSERT_FALSE(car.ok()) << text;
        EXPECT_TRUE(car.error().starts_with("malformed JSON: ")) << car.error();
        // The library's own exception prefix must not leak into the message.
        EXPECT_EQ(car.error().find("[json.exception"), std::string::npos) << car.error();
    }
    auto car = fromJson<Car>("{\n  \"seats\": 1,\n  oops\n}");
    ASSERT_FALSE(car.ok());
    EXPECT_NE(car.error().find("line 3"), std::string::npos) << car.error();
}

TEST(Json, FloatsComeBackBitForBit) {
    std::vector<float> values = {0.1f, 0.3f, 1.0f / 3.0f, -0.0f, 1e-38f, 3.4e38f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), 16777216.0f,
                                 16777217.0f, // not a float: rounds to 16777216
                                 16777215.0f,
                                 // Its shortest text read as a double rounds to the next float.
                                 std::bit_cast<float>(0x15ae43fdu), std::bit_cast<float>(0x95ae43fdu)};
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    while (values.size() < 50000) {
        // Random bit patterns reach the whole range of exponents, subnormals included, which
        // evenly spread values would hardly touch. Infinities and NaNs are skipped because they
        // are not written as numbers.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float v : values) {
        const std::string text = toJson(v);
        auto back = fromJson<float>(text);
        ASSERT_TRUE(back.ok()) << text;
        // Stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(bits(*back), bits(v)) << text;
    }
    // The last literal is 2^53 + 1, which a double cannot hold: it is already rounded to
    // 9007199254740992 here, and that value must come back.
    const double doubles[] = {0.1,
                              1.0 / 3.0,
                              -0.0,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              9007199254740993.0};
    for (double v : doubles) {
        auto back = fromJson<double>(toJson(v));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(bits(*back), bits(v)) << toJson(v);
    }
}

TEST(Json, NonFiniteNumbersAreWrittenAsNullAndReadBackAsTheDefault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The optional holds infinity and is not empty, yet it is written as null like the others. On
    // reading, null leaves value at 5 and precise at 6 but empties maybe, so its 7 does not
    // return.
    const Speed speed{nan, -std::numeric_limits<double>::infinity(), inf};
    const std::string text = toJson(speed);
    EXPECT_EQ(text, R"({"value":null,"precise":null,"maybe":null})");
    auto back = fromJson<Speed>(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->value, 5.0f);
    EXPECT_EQ(back->precise, 6.0);
    EXPECT_FALSE(back->maybe.has_value()); // null clears an optional

    // The null lands on y alone: x and z keep 1 and 3, and y gets Vec3's default of 0.
    auto v = fromJson<Vec3>(toJson(Vec3{1, inf, 3}));
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(*v, (Vec3{1, 0, 3}));
}

TEST(Json, InvalidUtf8IsReplacedWhenWritten) {
    // The single byte \xff becomes the three bytes of U+FFFD, and the text on both sides stays as
    // it was.
    const std::string text = toJson(std::string("ok \xff end"));
    EXPECT_EQ(text, "\"ok \xef\xbf\xbd end\"");
}

} // namespace
} // namespace vl
