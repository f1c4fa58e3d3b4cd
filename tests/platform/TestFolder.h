// A fresh scratch folder in the build tree for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ScratchFolder {
public:
    ScratchFolder() {
        // The folder is named after the running test, so the object must be created inside one:
        // outside a test this pointer is null.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::current_path() / "scratch" /
               (std::string(info->test_suite_name()) + "." + info->name());
        // Clears what an earlier run left behind if it ended before its destructor ran.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::string Str() const { return path.string(); }

private:
    std::filesystem::path path;
};
