#pragma once
// Info and error lines to stderr. Tests may capture them.

#include <functional>
#include <string>
#include <string_view>

namespace sb {

class Log {
 public:
  static void Info(std::string_view line);
  static void Error(std::string_view line);
  // Replaces the sink (tests); null restores stderr.
  static void SetSink(std::function<void(bool isError, std::string_view line)> sink);
  static void SetQuiet(bool quiet) { _quiet = quiet; }

 private:
  static inline bool _quiet = false;
};

}  // namespace sb
