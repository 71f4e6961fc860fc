#pragma once
// One curve as the host hands it over: rows of (y, x) single values in the
// host's units. The column bounds travel with the data because the control
// accepts only rows whose second dimension runs exactly from 1 to 2; any other
// shape makes a drawing call do nothing.
#include <cstddef>
#include <vector>

namespace plotwick {

struct PlotPoint {
    float y = 0;
    float x = 0;
};

struct PlotData {
    int columnLower = 1;
    int columnUpper = 2;
    std::vector<PlotPoint> rows;

    bool hasPlotShape() const { return columnLower == 1 && columnUpper == 2; }
    std::size_t size() const { return rows.size(); }
};

} // namespace plotwick
