#pragma once
// What the test lists of the graph and port map windows look up for their
// texts: customer names (cached per list rebuild) and custom data names.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace parvane {
struct AppState;
class FlowTest;
} // namespace parvane

namespace parvane::views {

using CustomerCache = std::vector<std::pair<int32_t, QString>>;

// The name of the test's customer from the open database, looked up once per
// id; blank without a database or when it cannot be read.
QString cachedCustomerName(const AppState& st, CustomerCache& cache, const FlowTest& t);

// The names of custom data entries 1..26 at 0..25.
QStringList customDataNames(const AppState& st);

} // namespace parvane::views
