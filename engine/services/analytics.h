#pragma once
// Analytics: the stand-in analytics client. Events are reported by name
// into a buffer; Send() delivers the buffer by appending one JSON line per
// event to <data folder>/analytics.jsonl:
//
//   {"event":"Level started: 3","time":"2025-01-31T12:00:00.250Z"}
//
// With no data folder set (tests, tools) delivery writes nothing, but the
// sent events are still kept in Sent() so tests can read what the game
// reported. The game treats the client as a platform global: static access.
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace sb {

struct AnalyticsEvent {
  std::string name;
  std::string time;  // UTC, ISO 8601 with milliseconds, taken when reported
};

class Analytics {
 public:
  static void ReportEvent(std::string_view name);
  // Delivers the buffer. False (one log line) if the file could not be
  // written; the events then stay buffered for the next Send.
  static bool Send();

  // Reported but not yet delivered.
  static const std::vector<AnalyticsEvent>& Pending();
  // Delivered since start or the last Reset, oldest first; the oldest are
  // dropped past kSentHistory.
  static const std::vector<AnalyticsEvent>& Sent();
  static constexpr size_t kSentHistory = 256;
  // Forgets pending and sent events (tests).
  static void Reset();
};

}  // namespace sb
