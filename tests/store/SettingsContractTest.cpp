// The behaviour every LocalSettings keeps, run against each store.
#include "engine/store/LocalSettings.h"
#include "engine/store/SqliteSettings.h"
#include "tests/store/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace {

using namespace std::string_literals;

// Runs one set of tests against an in-memory store and a SQLite store, using only the
// LocalSettings interface. Each store type supplies open(), which the fixture calls once per test,
// so a test begins with a newly opened store and a log that records messages. To hold another
// implementation to the same behaviour, give it a type with open() and add it to Stores.
struct MemoryStore {
    std::unique_ptr<LocalSettings> open(Log& log) { return std::make_unique<MemorySettings>(log); }
};

struct SqliteStore {
    // Owned by the store object so that the folder lasts as long as the settings opened in it.
    test::TempDir dir;
    std::unique_ptr<LocalSettings> open(Log& log) {
        return std::make_unique<SqliteSettings>(dir / "settings.db", log);
    }
};

template <class Store> class SettingsContract : public ::testing::Test {
protected:
    // Capturing is switched on before the store is opened, so messages logged while opening are
    // recorded too.
    SettingsContract() {
        log.setSink({});
        log.capture(true);
        settings = store.open(log);
    }
    // The order of these members matters. They are destroyed from last to first: the settings go
    // before the store that owns their folder, and the log they were given goes last.
    Log log;
    Store store;
    std::unique_ptr<LocalSettings> settings;
};

using Stores = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(SettingsContract, Stores);

TYPED_TEST(SettingsContract, MissingKeyGivesTheDefaultPassed) {
    // The fixture is a template, so its members are found only through this->.
    auto& s = *this->settings;
    EXPECT_FALSE(s.has("missing"));
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getInt("missing", 42), 42);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
    // get() returns an empty optional, which tells a missing key from one that holds 0 or an empty
    // string.
    EXPECT_FALSE(s.get("missing").has_value());
}

TYPED_TEST(SettingsContract, IntsRoundTrip) {
    auto& s = *this->settings;
    // The values include both ends of int, and the fallback 99 is not among them, so a lost write
    // cannot pass for a stored value.
    for (int v : {0, 1, -1, 7, INT_MAX, INT_MIN}) {
        EXPECT_TRUE(s.setInt("n", v));
        EXPECT_EQ(s.getInt("n", 99), v);
    }
}

TYPED_TEST(SettingsContract, FloatsRoundTripBitForBit) {
    auto& s = *this->settings;
    const float values[] = {0.1f,
                            -0.0f,
                            1e-38f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            16777217.0f,
                            3.4e38f,
                            std::bit_cast<float>(0x15ae43fdu),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // Bits are compared because == treats -0.0f and 0.0f as equal. Infinities must be stored like
    // other values; only NaN is refused, as a later test checks.
    for (float v : values) {
        s.setFloat("f", v);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat("f", 99)), std::bit_cast<std::uint32_t>(v)) << v;
    }
}

TYPED_TEST(SettingsContract, StringsRoundTripByteForByte) {
    auto& s = *this->settings;
    // The s suffix keeps the bytes after the NUL: "with\0nul"s has 8 bytes, while the plain
    // literal would become a string of 4.
    const std::string values[] = {
        "", "plain", "with\0nul"s, "\xff\xfe not utf-8", "Straße 🚗", std::string(100000, 'x')};
    for (const auto& v : values) {
        s.setString("s", v);
        // The fallback is not empty, so a stored empty string cannot be mistaken for a missing
        // one.
        EXPECT_EQ(s.getString("s", "default"), v);
    }
}

TYPED_TEST(SettingsContract, WritingAnotherTypeReplacesTheValue) {
    auto& s = *this->settings;
    s.setInt("k", 5);
    s.setString("k", "five");
    EXPECT_EQ(s.getString("k"), "five");
    // A key holds one value of one type, so the integer 5 is gone once the string is written, and
    // the integer getter gives its fallback.
    EXPECT_EQ(s.getInt("k", -1), -1);
    s.setFloat("k", 5.5f);
    EXPECT_EQ(s.getFloat("k"), 5.5f);
    EXPECT_EQ(s.getString("k", "none"), "none");
    ASSERT_TRUE(s.get("k").has_value());
    EXPECT_EQ(*s.get("k"), SettingValue(5.5f));
}

TYPED_TEST(SettingsContract, ReadingWithAnotherTypeGivesTheDefaultAndDoesNotConvert) {
    auto& s = *this->settings;
    s.setInt("int", 3);
    s.setFloat("float", 3.0f);
    // SQLite's column functions would turn the text "3" into the number 3 on request, so the store
    // has to check the type before it reads.
    s.setString("string", "3");
    EXPECT_EQ(s.getFloat("int", -1), -1.0f);
    EXPECT_EQ(s.getString("int", "d"), "d");
    EXPECT_EQ(s.getInt("float", -1), -1);
    EXPECT_EQ(s.getInt("string", -1), -1);
    EXPECT_EQ(s.getFloat("string", -1), -1.0f);
    // The value is still there for the right type.
    EXPECT_TRUE(s.has("int"));
    EXPECT_EQ(s.getInt("int"), 3);
}

TYPED_TEST(SettingsContract, RemoveAndRemoveAll) {
    auto& s = *this->settings;
    s.setInt("a", 1);
    s.setInt("b", 2);
    s.setString("c", "3");
    EXPECT_TRUE(s.remove("a"));
    EXPECT_TRUE(s.remove("never-set")); // nothing to remove is not a failure
    EXPECT_FALSE(s.has("a"));
    EXPECT_TRUE(s.has("b"));
    EXPECT_TRUE(s.removeAll());
    EXPECT_FALSE(s.has("b"));
    EXPECT_FALSE(s.has("c"));
    s.setInt("a", 4); // still usable afterwards
    EXPECT_EQ(s.getInt("a"), 4);
}

TYPED_TEST(SettingsContract, OddKeysAreDistinctKeys) {
    auto& s = *this->settings;
    // Neighbouring keys differ only in case or in the bytes after a NUL. Others hold quotes,
    // wildcards or a parameter mark, which would change the meaning of a statement if keys were
    // pasted into SQL or matched by pattern.
    const std::vector<std::string> keys = {"",
                                           " ",
                                           "a",
                                           "A",
                                           "a\0b"s,
                                           "a\0c"s,
                                           "ключ",
                                           "🚗 car",
                                           "\xff\xfe",
                                           "it's",
                                           "\"quoted\"",
                                           "%",
                                           "_",
                                           "a%",
                                           "'; DROP TABLE settings; --",
                                           "x' OR '1'='1",
                                           "?1",
                                           std::string(5000, 'k')};
    // All keys are written before one is read, so two that collide show up: "a" gets 102 and "A"
    // gets 103, and a store that ignored case would return 103 for both.
    for (std::size_t i = 0; i < keys.size(); ++i)
        s.setInt(keys[i], static_cast<int>(i) + 100);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(s.getInt(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
    EXPECT_FALSE(s.has("b"));
    // A key cut at its NUL would remove "a" instead, and the two checks below on its neighbours
    // would catch that.
    s.remove("a\0b"s);
    EXPECT_FALSE(s.has("a\0b"s));
    EXPECT_TRUE(s.has("a\0c"s));
    EXPECT_TRUE(s.has("a"));
    EXPECT_TRUE(this->log.captured().empty());
}

TYPED_TEST(SettingsContract, NanIsRefusedAndThePreviousValueStays) {
    auto& s = *this->settings;
    EXPECT_TRUE(s.setFloat("speed", 1.5f));
    // SQLite turns a bound NaN into NULL, so it could not come back as a float. The store reports
    // the refusal through its return value and the log.
    EXPECT_FALSE(s.setFloat("speed", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(s.getFloat("speed"), 1.5f);
    EXPECT_TRUE(this->log.contains("NaN", LogLevel::Error));
    // A refused write must not leave an entry behind for a key that did not exist.
    s.setFloat("fresh", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(s.has("fresh"));
}

} // namespace
} // namespace vl
