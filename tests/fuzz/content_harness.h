#pragma once
// One content file, replaced by arbitrary bytes, read the way a run reads it.
//
// An input is "<content path>\n<file bytes>": the path picks which file of a
// private copy of the content folder the bytes replace (a path that names no
// shipped file becomes a new file, fuzz.json). The file is checked as
// --check-content would; if the check passes, it is played: a scene as a
// level, and any other file (a prefab, a clip, a controller, a catalogue) in
// the first level that uses it (a prefab no level uses is instantiated on
// its own). A level is started with a first touch, every enemy is woken and
// the hero stands while the developer keys take him through all five
// abilities, 2.5 seconds each, so each ability strikes and each enemy there
// attacks. The file is put back afterwards.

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
