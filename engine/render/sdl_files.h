#pragma once
// Reads the game's files through SDL's file streams. On a desktop they are
// plain files; on a phone a relative path is looked up in the package's
// assets, so the content folder ships inside the package unchanged.

#include <string>

namespace sb {

// Makes SDL's file streams the source of every Files read (content, layers,
// the font). False, with error set and plain files kept, when SDL cannot be loaded.
bool UseSdlFileStreams(std::string* error = nullptr);

}  // namespace sb
