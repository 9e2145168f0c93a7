/*
 * Gives the services tests a private folder on disk and a reset service hub around their run.
 * SetUp resets Services, silences the log on stderr and then makes the folder that Dir() hands
 * out; TearDown resets Services before it deletes that folder. ReadBytes and WriteBytes carry
 * whole files as raw bytes.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/services/log.h"
#include "engine/services/services.h"

namespace engine::testing {

// A fresh folder per test (tests run in parallel under CTest and as one binary by hand).
inline std::filesystem::path UniqueTempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have a slash in their names, such as "Name/0", which would otherwise
    // make nested folders.
    for (char& c : name) {
        if (c == '/' || c == '\\') c = '_';
    }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("ng_" + name + "_" + std::to_string(::getpid()));
    std::error_code error;
    // Empties what an earlier process with the same pid left. A failed removal is ignored, while
    // create_directories throws.
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every services test starts and ends on a clean hub, and keeps stderr quiet.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Services::Reset();
        Log::SetStderrEnabled(false);
        dir_ = UniqueTempDir();
    }
    void TearDown() override {
        Services::Reset();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    const std::filesystem::path& Dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

}  // namespace engine::testing
