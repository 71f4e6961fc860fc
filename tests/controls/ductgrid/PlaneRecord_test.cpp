#include "controls/ductgrid/PlaneRecord.h"

#include <cstring>
#include <gtest/gtest.h>

// The record crosses to stored bytes unchanged: region r's inches at 20 + 4r,
// velocity at 276 + 4r.
TEST(PlaneRecord, RegionOffsetsMatchStoredLayout)
{
    uint8_t bytes[536] = {};
    const float in17 = 1.25f, v64 = 88.5f;
    std::memcpy(bytes + 20 + 4 * 17, &in17, 4);
    std::memcpy(bytes + 276 + 4 * 64, &v64, 4);
    bytes[0] = 3; // kind 3, little-endian int32
    bytes[8] = 5; // rows2

    PlaneRecord p;
    std::memcpy(&p, bytes, sizeof p);
    EXPECT_EQ(p.kind, 3);
    EXPECT_EQ(p.rows2, 5);
    EXPECT_FLOAT_EQ(p.inchesAt(17), 1.25f);
    EXPECT_FLOAT_EQ(p.velocityAt(64), 88.5f);
    EXPECT_LT(p.inchesAt(65), 0.0f);
    EXPECT_LT(p.velocityAt(0), 0.0f);
}
