#pragma once
// A fresh temporary folder and a log capture for each service test; both
// are undone, and the services put back to memory, when the test ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace sb::test {

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/skybrawl-svc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    Log::SetSink([this](bool isError, std::string_view line) {
      lines.push_back((isError ? "E " : "I ") + std::string(line));
    });
  }
  void TearDown() override {
    Prefs::Close();
    DataFolder::Set({});
    Log::SetSink(nullptr);
    std::error_code ec;
    std::filesystem::permissions(_dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(_dir, ec);
  }

  const std::string& Dir() const { return _dir; }
  std::string InDir(const std::string& name) const { return _dir + "/" + name; }

  std::vector<std::string> lines;

 private:
  std::string _dir;
};

}  // namespace sb::test
