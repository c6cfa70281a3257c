#include "engine/services/analytics.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/services/data_folder.h"
#include "engine/services/log.h"

namespace sb {

namespace fs = std::filesystem;

namespace {

std::vector<AnalyticsEvent> g_pending;
std::vector<AnalyticsEvent> g_sent;
// One line per failure streak: a folder that cannot be written stays so
// for the whole run, and every level end would otherwise log again.
bool g_failureLogged = false;

std::string NowUtc() {
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char buf[40];
  size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
  return buf;
}

bool WriteLines(const std::string& folder, std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder + " (" + ec.message() + ")";
    return false;
  }
  const std::string file = (fs::path(folder) / "analytics.jsonl").string();
  std::string text;
  for (const AnalyticsEvent& e : g_pending) {
    // Names come from game text; the JSON writer escapes what they hold.
    text += nlohmann::json{{"event", e.name}, {"time", e.time}}.dump(-1, ' ', false,
                                                                     nlohmann::json::error_handler_t::replace);
    text += '\n';
  }
  // A full disk can take part of the batch; the next send writes the whole
  // batch again, so the part is cut off rather than left as half a line
  // that the retry would run into.
  std::error_code sizeEc;
  const bool regular = fs::is_regular_file(file, sizeEc);
  const uintmax_t before = regular ? fs::file_size(file, sizeEc) : 0;
  // One write for the whole buffer, so a reader never sees half a batch.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out) out.flush();
  if (!out) {
    out.close();
    if (regular && !sizeEc) fs::resize_file(file, before, sizeEc);
    error = "cannot append to " + file;
    return false;
  }
  return true;
}

}  // namespace

void Analytics::ReportEvent(std::string_view name) { g_pending.push_back({std::string(name), NowUtc()}); }

bool Analytics::Send() {
  if (g_pending.empty()) return true;
  const std::string& folder = DataFolder::Path();
  if (!folder.empty()) {
    std::string error;
    if (!WriteLines(folder, error)) {
      if (!g_failureLogged) Log::Error("analytics: " + error + "; events kept for the next send");
      g_failureLogged = true;
      return false;
    }
  }
  g_failureLogged = false;
  for (AnalyticsEvent& e : g_pending) g_sent.push_back(std::move(e));
  g_pending.clear();
  if (g_sent.size() > kSentHistory) g_sent.erase(g_sent.begin(), g_sent.end() - kSentHistory);
  return true;
}

const std::vector<AnalyticsEvent>& Analytics::Pending() { return g_pending; }
const std::vector<AnalyticsEvent>& Analytics::Sent() { return g_sent; }

void Analytics::Reset() {
  g_pending.clear();
  g_sent.clear();
  g_failureLogged = false;
}

}  // namespace sb
