// Every test program starts here: settings and the per-user data folder point into a fresh
// temporary folder, so no test reads or writes the settings of the person running it.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    zant::test::CTempDir home;
    ::setenv("ZANT_REGISTRY_FILE", home.File("settings.reg").c_str(), 1);
    ::setenv("APPDATA", home.Path().c_str(), 1);
    ::setenv("TZ", "UTC", 0);
    ::setenv("ZANT_USB", "emulator", 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return RUN_ALL_TESTS();
}
