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
  // Chatter for whoever asked for it (--verbose): the social SDK's notices,
  // the libraries' own logging. Always reaches a sink set by a test.
  static void Verbose(std::string_view line);
  // Replaces the sink (tests); null restores stderr.
  static void SetSink(std::function<void(bool isError, std::string_view line)> sink);
  static void SetQuiet(bool quiet) { _quiet = quiet; }
  // Whether Verbose lines, and the libraries' logging, reach stderr (off by default).
  static void SetVerbose(bool verbose) { _verbose = verbose; }
  static bool IsVerbose() { return _verbose; }

 private:
  static inline bool _quiet = false;
  static inline bool _verbose = false;
};

}  // namespace sb
