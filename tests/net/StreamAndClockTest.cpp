// Stream values read back in order with their types; the server clock estimate.
#include "engine/net/NetStream.h"
#include "engine/net/ServerClock.h"

#include <gtest/gtest.h>

namespace vl::net {
namespace {

TEST(NetStream, ReadsBackWhatWasWrittenAndFailsSafelyOnMisuse) {
    NetStream out;
    out.write(3);
    out.write(0.25f);
    out.write(true);
    out.write("s");
    out.write(Vec3{1, 2, 3});
    out.write(Quat{0, 0, 1, 0});
    EXPECT_EQ(out.count(), 6u);
    Bytes bytes = out.takeBytes();

    NetStream in(bytes);
    EXPECT_EQ(in.readInt(), 3);
    EXPECT_FLOAT_EQ(in.readFloat(), 0.25f);
    EXPECT_TRUE(in.readBool());
    EXPECT_EQ(in.readString(), "s");
    EXPECT_EQ(in.readVec3(), (Vec3{1, 2, 3}));
    EXPECT_EQ(in.readQuat(), (Quat{0, 0, 1, 0}));
    EXPECT_FALSE(in.failed());
    EXPECT_FALSE(in.hasMore());
    EXPECT_EQ(in.readInt(), 0) << "past the end yields the default";
    EXPECT_TRUE(in.failed());

    NetStream typed(bytes);
    EXPECT_FLOAT_EQ(typed.readFloat(), 0.0f) << "an int read as a float is refused";
    EXPECT_TRUE(typed.failed());
    EXPECT_EQ(typed.readFloat(), 0.0f) << "and the stream stays failed";

    Bytes garbage{0xFF, 0x01};
    NetStream bad(garbage);
    EXPECT_EQ(bad.readInt(), 0);
    EXPECT_TRUE(bad.failed());
    in.write(1);
    EXPECT_TRUE(in.failed()) << "writing into a read stream is refused";
}

TEST(ServerClock, UsesTheShortestRoundTripAndNeverGoesBack) {
    ServerClock c;
    EXPECT_EQ(c.now(5), 0.0) << "unknown before any sample";
    c.seed(100.0, 10.0);
    EXPECT_DOUBLE_EQ(c.now(10.0), 100.0);
    // Sent at 10, stamped 100.05 by the server, back at 10.1: symmetric 50 ms each way.
    c.addSample(10.0, 100.05, 10.1);
    EXPECT_NEAR(c.now(10.1), 100.1, 1e-9);
    // A slow sample (queued on the way back) does not move the estimate.
    c.addSample(11.0, 101.05, 11.5);
    EXPECT_NEAR(c.now(12.0), 102.0, 1e-9);
    // A better sample that moves time back is absorbed: the clock holds rather than rewinds.
    double before = c.now(12.0);
    c.addSample(12.0, 101.9, 12.02);
    EXPECT_GE(c.now(12.0), before);
    EXPECT_NEAR(c.now(13.0), 102.89, 1e-9);
    EXPECT_GT(c.roundTrip(), 0.0);
}

} // namespace
} // namespace vl::net
