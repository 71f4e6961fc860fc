/*
 * Looks up the texts the test lists show. Customer names are cached per list in a vector of id and
 * name pairs that the caller clears. Custom data names are copied out of the application state.
 */
#include "views/ListTexts.h"

#include "core/AppState.h"
#include "database/TestStore.h"
#include "model/FlowTest.h"

namespace parvane::views {

QString cachedCustomerName(const AppState& st, CustomerCache& cache, const FlowTest& t)
{
    // Linear search; each id is added once, so the cache grows by at most one entry per distinct
    // customer.
    for (const auto& [id, name] : cache)
        if (id == t.CustomerID)
            return name;
    QString name;
    // Negative ids and a missing database skip the lookup, so the name stays blank.
    if (t.CustomerID >= 0 && !st.databaseFile.isEmpty()) {
        try {
            name = database::CustomerName(st.databaseFile, t.CustomerID);
        } catch (...) {
            name.clear(); // an unreadable database leaves the name blank
        }
    }
    // Blank results are cached too, so a failed or skipped lookup is not retried until the cache
    // is cleared.
    cache.emplace_back(t.CustomerID, name);
    return name;
}

QStringList customDataNames(const AppState& st)
{
    QStringList out;
    // Index 0 of CustomDataNames is skipped; entries 1..26 land at 0..25, so the array needs at
    // least 27 entries.
    for (int i = 1; i <= 26; ++i)
        out << st.CustomDataNames[size_t(i)];
    return out;
}

} // namespace parvane::views
