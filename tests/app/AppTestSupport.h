#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/MapBuilder.h"

namespace app_test {

// A fresh, empty folder for the running test below the run's temporary
// root; the text ends with '/'.
inline std::string FreshFolder(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::path(test_maps::TempPath("app")) /
                                   test->test_suite_name() / test->name() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

}  // namespace app_test
