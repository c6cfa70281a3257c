#include "engine/services/analytics.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "service_test_support.h"

namespace sb::test {
namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class AnalyticsTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    Analytics::Reset();
  }
  void TearDown() override {
    Analytics::Reset();
    ServiceTest::TearDown();
  }
  std::string File() const { return InDir("analytics.jsonl"); }
};

TEST_F(AnalyticsTest, SendAppendsOneJsonLinePerEvent) {
  DataFolder::Set(Dir());
  Analytics::ReportEvent("Level started: 12");
  Analytics::ReportEvent("Level finished: 12; Result: win; Time: 87");
  EXPECT_EQ(Analytics::Pending().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(File()));

  ASSERT_TRUE(Analytics::Send());
  EXPECT_TRUE(Analytics::Pending().empty());
  Analytics::ReportEvent("Level started: 13");
  ASSERT_TRUE(Analytics::Send());

  auto lines = Lines(File());
  ASSERT_EQ(lines.size(), 3u);
  const char* names[] = {"Level started: 12", "Level finished: 12; Result: win; Time: 87", "Level started: 13"};
  for (size_t i = 0; i < lines.size(); ++i) {
    auto j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j.at("event"), names[i]);
    EXPECT_EQ(j.at("time").get<std::string>().size(), std::string("2025-01-31T12:00:00.250Z").size());
  }
  ASSERT_EQ(Analytics::Sent().size(), 3u);
  EXPECT_EQ(Analytics::Sent()[1].name, names[1]);
}

TEST_F(AnalyticsTest, NamesWithQuotesAndNewlinesStayOnOneLine) {
  DataFolder::Set(Dir());
  const std::string name = "say \"hi\"\nand\\leave";
  Analytics::ReportEvent(name);
  ASSERT_TRUE(Analytics::Send());
  auto lines = Lines(File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]).at("event"), name);
}

TEST_F(AnalyticsTest, WithoutAFolderNothingIsWrittenButSendsAreKept) {
  Analytics::ReportEvent("Level started: 1");
  ASSERT_TRUE(Analytics::Send());
  ASSERT_EQ(Analytics::Sent().size(), 1u);
  EXPECT_EQ(Analytics::Sent()[0].name, "Level started: 1");
  EXPECT_TRUE(std::filesystem::is_empty(Dir()));
}

TEST_F(AnalyticsTest, AFailedSendKeepsTheBufferAndLogsOnce) {
  const std::string blocked = InDir("blocked");
  std::ofstream(blocked) << "a file, not a folder";
  DataFolder::Set(blocked);
  Analytics::ReportEvent("Level started: 1");
  EXPECT_FALSE(Analytics::Send());
  Analytics::ReportEvent("Level started: 2");
  EXPECT_FALSE(Analytics::Send());
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(Analytics::Pending().size(), 2u);

  DataFolder::Set(Dir());
  ASSERT_TRUE(Analytics::Send());
  EXPECT_EQ(Lines(File()).size(), 2u);
}

TEST_F(AnalyticsTest, TheSentHistoryIsBounded) {
  for (size_t i = 0; i < Analytics::kSentHistory + 10; ++i) {
    Analytics::ReportEvent("e" + std::to_string(i));
    Analytics::Send();
  }
  ASSERT_EQ(Analytics::Sent().size(), Analytics::kSentHistory);
  EXPECT_EQ(Analytics::Sent().front().name, "e10");
}

}  // namespace
}  // namespace sb::test
