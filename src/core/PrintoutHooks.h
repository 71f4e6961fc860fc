#pragma once
// What the measuring window asks of the report library, which it may not
// include: printing the test being measured and editing which channels that
// printout shows. Either may stay unset (the commands then only beep).
#include <QString>
#include <functional>
#include <vector>

namespace parvane {

class FlowTest;

struct MeasuringPrintout {
    // The test's sheet as columns of texts, row 0 the headings.
    using Body = std::vector<std::vector<QString>>;
    std::function<void(const FlowTest& test, const Body& body)> print;
    std::function<void()> setup;
};

} // namespace parvane
