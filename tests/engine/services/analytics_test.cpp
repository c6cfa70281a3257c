/*
 * Checks how analytics events travel from a pending buffer, through Send, to a file of JSON lines
 * and a history of sent events. ReportEvent only buffers; a successful Send empties the buffer
 * into the history and, if a data folder is set, appends to the file. A failed Send must leave the
 * events pending for the next one. The failures are real ones, made with a blocked path, a full
 * device and a file size limit.
 */
#include "engine/services/analytics.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <csignal>
#include <sys/resource.h>

#include "service_test_support.h"

namespace sb::test {
namespace {

// A file that cannot be opened gives an empty list, so callers check the count before they index.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class AnalyticsTest : public ServiceTest {
 protected:
  // The analytics state is static and outlives a test, so it is cleared on both sides; leftover
  // events would upset the counts.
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
    // The time itself changes from run to run, so only its length is compared with a sample of the
    // same form: 24 characters, with milliseconds and a final Z.
    EXPECT_EQ(j.at("time").get<std::string>().size(), std::string("2025-01-31T12:00:00.250Z").size());
  }
  ASSERT_EQ(Analytics::Sent().size(), 3u);
  EXPECT_EQ(Analytics::Sent()[1].name, names[1]);
}

TEST_F(AnalyticsTest, NamesWithQuotesAndNewlinesStayOnOneLine) {
  DataFolder::Set(Dir());
  // Written raw, the newline would split the event over two lines and the quotes would end the
  // string early; parsing must give back the very same name.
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
  // The data folder is a regular file, so nothing can be opened beneath it. Two sends fail but
  // only one line is logged; here `lines` is the fixture's captured log.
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

TEST_F(AnalyticsTest, AFullDiskIsLoggedOnceAndTheEventsWaitForTheNextSend) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DataFolder::Set(Dir());
  // Unlike a blocked path, /dev/full opens normally and then refuses each write for lack of space,
  // so the error appears only once data is written out.
  std::filesystem::create_symlink("/dev/full", File());
  for (int i = 0; i < 3; ++i) {
    Analytics::ReportEvent("Level started: " + std::to_string(i));
    EXPECT_FALSE(Analytics::Send());
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("E analytics: cannot append to", 0), 0u) << lines[0];
  EXPECT_EQ(Analytics::Pending().size(), 3u);
  EXPECT_TRUE(Analytics::Sent().empty());
}

// A disk that fills up in the middle of a batch: the file is cut back to
// its last whole line, so the retry appends clean lines after it.
TEST_F(AnalyticsTest, APartlyWrittenBatchIsCutBackAndWrittenWholeByTheRetry) {
  DataFolder::Set(Dir());
  Analytics::ReportEvent("Level started: 1");
  ASSERT_TRUE(Analytics::Send());
  const auto before = std::filesystem::file_size(File());

  struct rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it turns
  // into an ordinary write error.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  // The next event's name alone is 40 characters, so 20 bytes cut its line in the middle. Just the
  // soft limit is lowered, which lets the process raise it again afterwards.
  tight.rlim_cur = before + 20;  // room for part of the next line only
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  Analytics::ReportEvent("Level finished: 1; Result: win; Time: 87");
  Analytics::ReportEvent("Level started: 2");
  // The result is kept and checked after the limit and handler are restored, so that the checks
  // and the retry run under normal conditions.
  const bool sent = Analytics::Send();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(sent);
  EXPECT_EQ(std::filesystem::file_size(File()), before);
  ASSERT_TRUE(Analytics::Send());
  auto written = Lines(File());
  ASSERT_EQ(written.size(), 3u);
  const char* names[] = {"Level started: 1", "Level finished: 1; Result: win; Time: 87", "Level started: 2"};
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(nlohmann::json::parse(written[i]).at("event"), names[i]);
}

TEST_F(AnalyticsTest, TheSentHistoryIsBounded) {
  // Ten events more than the history holds, each sent by itself, push out e0 to e9 and leave e10
  // as the oldest.
  for (size_t i = 0; i < Analytics::kSentHistory + 10; ++i) {
    Analytics::ReportEvent("e" + std::to_string(i));
    Analytics::Send();
  }
  ASSERT_EQ(Analytics::Sent().size(), Analytics::kSentHistory);
  EXPECT_EQ(Analytics::Sent().front().name, "e10");
}

}  // namespace
}  // namespace sb::test
