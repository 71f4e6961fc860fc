#pragma once
// A port map condition for the tests: the planes in use as (plane, rows,
// columns) of full grids at 70 F, every region without a reading.
#include "model/TestCondition.h"

#include <array>
#include <initializer_list>

namespace testsupport {

inline void setPlanes(parvane::TestCondition& c, std::initializer_list<std::array<int, 3>> planes)
{
    using parvane::TestCondition;
    c.Kind = parvane::testkind::PortMap;
    for (int p = 1; p <= TestCondition::kPlanes; ++p) {
        c.setPlaneKind(p, 0);
        for (int r = 1; r <= TestCondition::kRegions; ++r) {
            c.setPlaneInches(p, r, -1);
            c.setPlaneVelocity(p, r, -1);
        }
    }
    for (const auto& [p, rows, cols] : planes) {
        c.setPlaneKind(p, 2);
        c.setPlaneWallRow(p, int16_t(rows));
        c.setPlaneCenterCol(p, int16_t(cols));
        c.setPlaneTemperature(p, 70);
    }
}

} // namespace testsupport
