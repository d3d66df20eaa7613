// The user-interface tests run on the offscreen platform, in the program's own application
// object, with a configuration directory of their own so that no user setting reaches them.
#include <gtest/gtest.h>

#include "ui/application.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string config = "/tmp/corvid-ui-config-" + std::to_string(getpid());
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    corvid::TApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(config);
    return result;
}
