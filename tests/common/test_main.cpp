// Entry point of every test program: the program's own application object on
// the offscreen platform (unless the caller chose one), so that widget and
// painting tests run headless and events are guarded as in the program.
#include "core/GuardedApplication.h"

#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // "--engine=server": the storage tests run against the test server
    // (testsupport::databaseLocation); ctest passes it to their second run.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--engine=server") == 0)
            qputenv("PARVANE_TEST_ENGINE", "server");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    parvane::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("ParvaneTests");
    QApplication::setApplicationName("ParvaneTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
