#pragma once
// The port-map plane record: one plane of measuring regions across a port.
// Passed by value between the program and the port map control, and stored
// byte for byte, so its layout is fixed: 536 bytes, little-endian.
//
//   offset  size  field
//        0     4  kind (int32)
//        4     2  rows      (wall and grid planes)
//        6     2  columns   (wall and grid planes)
//        8     2  rows2     (row-and-column planes)
//       10     2  columns2  (row-and-column planes)
//       12     4  depression (single, inches of water)
//       16     4  temperature (single, deg F)
//       20     4  reserved
//       24   256  inches[64]   region r (1..64) at 20 + 4r
//      280   256  velocity[64] region r (1..64) at 276 + 4r
//
// A region value below 0 means "no reading" (the program stores -1).
#include <cstddef>
#include <cstdint>

struct PlaneRecord {
    static constexpr int kMaxRegions = 64;

    int32_t kind = 0;
    int16_t rows = 0;
    int16_t columns = 0;
    int16_t rows2 = 0;
    int16_t columns2 = 0;
    float depression = 0.0f;
    float temperature = 0.0f;
    uint8_t reserved[4] = { 0, 0, 0, 0 };
    float inches[kMaxRegions] = {}; // index 0 is region 1
    float velocity[kMaxRegions] = {}; // index 0 is region 1

    // Region r is 1-based; out-of-range regions have no value.
    float inchesAt(int r) const { return r >= 1 && r <= kMaxRegions ? inches[r - 1] : -1.0f; }
    float velocityAt(int r) const { return r >= 1 && r <= kMaxRegions ? velocity[r - 1] : -1.0f; }
};

static_assert(sizeof(float) == 4, "plane record needs 32-bit singles");
static_assert(sizeof(PlaneRecord) == 536, "plane record is 536 bytes");
static_assert(offsetof(PlaneRecord, kind) == 0);
static_assert(offsetof(PlaneRecord, rows) == 4);
static_assert(offsetof(PlaneRecord, columns) == 6);
static_assert(offsetof(PlaneRecord, rows2) == 8);
static_assert(offsetof(PlaneRecord, columns2) == 10);
static_assert(offsetof(PlaneRecord, depression) == 12);
static_assert(offsetof(PlaneRecord, temperature) == 16);
static_assert(offsetof(PlaneRecord, inches) == 24);
static_assert(offsetof(PlaneRecord, velocity) == 280);
