// libFuzzer entry point over the replay reader (see replay_harness.h). Built
// by the fuzz preset; scripts/fuzz-replay runs it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReplayInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
