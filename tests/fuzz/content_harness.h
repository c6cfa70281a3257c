#pragma once
// One content file, replaced by arbitrary bytes, read the way a run reads it.
//
// An input is "<content path>\n<file bytes>": the path picks which file of a
// private copy of the content folder the bytes replace (a path that names no
// shipped file becomes a new file, fuzz.json). The file is checked as
// --check-content would; if the check passes, a scene is loaded and played
// for a few frames, a prefab instantiated and played, and for one data asset
// in eight the first level is played with it, so what the check lets through
// meets the code that uses it. The file is put back afterwards.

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
