#pragma once
// One replay file, as arbitrary bytes, read the way --replay reads it: it is
// decoded; what is accepted is written out again and must read back the
// same, and its steps (up to a few seconds of them) are fed into a world
// through the replay player.

#include <string>
#include <string_view>

namespace fuzz {

// "" when the bytes read as a whole replay; the refusal or the damage note
// otherwise. Aborts (a finding) when a replay that was read does not read
// back the same after writing it out, or a refusal says nothing.
std::string RunReplayInput(std::string_view bytes);

// The same bytes with every chunk's checksum made right where the chunk's
// length can be followed, so mutations reach the chunks' readers instead of
// stopping at the checksum.
std::string RepairChecksums(std::string_view bytes);

}  // namespace fuzz
