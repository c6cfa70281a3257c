// libFuzzer entry point over the replay reader (see replay_harness.h). Built
// by the fuzz preset; scripts/fuzz-replay runs it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::RunReplayInput(bytes);
  // Most mutations break a checksum; the repaired copy takes them on into
  // the reader of the chunk they hit.
  fuzz::RunReplayInput(fuzz::RepairChecksums(bytes));
  return 0;
}
