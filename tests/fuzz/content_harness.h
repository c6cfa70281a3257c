#pragma once
// One content file, replaced by arbitrary bytes, read the way a run reads it.
//
// An input is "<content path>\n<file bytes>": the path picks which file of a
// private copy of the content folder the bytes replace (a path that names no
// shipped file becomes a new file, fuzz.json). The file is checked as
// --check-content would; if the check passes, it is played: a prefab on its
// own for two seconds, and a scene, or any file a level uses (a prefab, a
// clip, a controller, a catalogue), in the first level that uses it. A level
// is played five times from a fresh load, once with each ability picked:
// the first touch, every enemy of the level brought round the hero and
// woken, and five seconds standing, so each ability strikes and the
// punchers, gunners and snipers there attack. Each
// input starts from an empty store and the same random draws, so it replays
// alone as it ran. The file is put back afterwards.

#include <string>
#include <string_view>

namespace fuzz {

// Copies the content folder at shipped into a temporary folder and reads the
// content layer from there. False with error set.
bool Setup(const std::string& shipped, std::string& error);
// Runs one input; returns what the check said ("" when the file passed).
std::string RunInput(std::string_view input);
// Removes the temporary folder.
void Teardown();

}  // namespace fuzz
