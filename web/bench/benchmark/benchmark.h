#pragma once
// The part of Google Benchmark's interface the frame benchmarks use, for
// their WebAssembly builds (web/bench/bench.cmake), where the library is not
// built: a benchmark runs once per argument for its fixed iterations and
// prints its counters. Timing is the benchmarks' own (they read the clock
// around the work they measure and report it as counters).

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class State {
 public:
  State(std::vector<long> args, long iterations) : _args(std::move(args)), _left(iterations) {}
  long range(size_t i) const { return i < _args.size() ? _args[i] : 0; }
  void SkipWithError(const char* why) {
    _error = why;
    _left = 0;
  }
  const std::string& Error() const { return _error; }
  std::map<std::string, double> counters;

  // What `for (auto _ : state)` names: a type the compiler takes for used.
  struct __attribute__((unused)) Value {};
  struct Iterator {
    State* s;
    bool operator!=(const Iterator&) const { return s->_left > 0; }
    void operator++() { --s->_left; }
    Value operator*() const { return {}; }
  };
  Iterator begin() { return {this}; }
  Iterator end() { return {this}; }

 private:
  std::vector<long> _args;
  long _left;
  std::string _error;
};

class Benchmark {
 public:
  Benchmark(const char* name, void (*fn)(State&)) : _name(name), _fn(fn) { All().push_back(this); }
  Benchmark* ArgName(const char* name) {
    _argName = name;
    return this;
  }
  Benchmark* Arg(long a) {
    _args.push_back(a);
    return this;
  }
  Benchmark* Unit(TimeUnit) { return this; }
  Benchmark* Iterations(long n) {
    _iterations = n;
    return this;
  }

  static std::vector<Benchmark*>& All() {
    static std::vector<Benchmark*> all;
    return all;
  }

  // Runs every argument whose full name contains filter.
  int Run(const std::string& filter) const {
    int failed = 0;
    std::vector<long> args = _args.empty() ? std::vector<long>{0} : _args;
    for (long a : args) {
      std::string name = _name;
      if (!_args.empty()) name += "/" + (_argName.empty() ? "" : _argName + ":") + std::to_string(a);
      if (!filter.empty() && name.find(filter) == std::string::npos) continue;
      State state(_args.empty() ? std::vector<long>{} : std::vector<long>{a}, _iterations);
      _fn(state);
      if (!state.Error().empty()) {
        std::printf("%s ERROR: %s\n", name.c_str(), state.Error().c_str());
        ++failed;
        continue;
      }
      std::printf("%s", name.c_str());
      for (const auto& [key, value] : state.counters) std::printf(" %s=%.4g", key.c_str(), value);
      std::printf("\n");
      std::fflush(stdout);
    }
    return failed;
  }

 private:
  std::string _name, _argName;
  void (*_fn)(State&);
  std::vector<long> _args;
  long _iterations = 1;
};

inline int RunAll(int argc, char** argv) {
  std::string filter;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
  int failed = 0;
  for (const Benchmark* b : Benchmark::All()) failed += b->Run(filter);
  return failed ? 1 : 0;
}

}  // namespace benchmark

#define SB_BENCH_CONCAT2(a, b) a##b
#define SB_BENCH_CONCAT(a, b) SB_BENCH_CONCAT2(a, b)
#define BENCHMARK(fn) \
  static ::benchmark::Benchmark* SB_BENCH_CONCAT(sb_bench_, __LINE__) = (new ::benchmark::Benchmark(#fn, fn))
#define BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return ::benchmark::RunAll(argc, argv); }
