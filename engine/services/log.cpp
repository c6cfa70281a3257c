/*
 * Sends each line to the sink if one is set, otherwise to stderr, where quiet holds back all but
 * errors.
 */
#include "engine/services/log.h"

#include <cstdio>

namespace sb {

static std::function<void(bool, std::string_view)> g_sink;

void Log::SetSink(std::function<void(bool, std::string_view)> sink) { g_sink = std::move(sink); }

static void Emit(bool error, std::string_view line, bool quiet) {
  if (g_sink) {
    g_sink(error, line);
    return;
  }
  if (quiet && !error) return;
  // A string_view need not end in a null, so its length is passed along.
  std::fprintf(stderr, "%s%.*s\n", error ? "error: " : "", static_cast<int>(line.size()), line.data());
}

void Log::Info(std::string_view line) { Emit(false, line, _quiet); }
void Log::Error(std::string_view line) { Emit(true, line, _quiet); }
void Log::Verbose(std::string_view line) { Emit(false, line, _quiet || !_verbose); }

}  // namespace sb
