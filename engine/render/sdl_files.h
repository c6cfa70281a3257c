#pragma once
// Reads the game's files through SDL's file streams. On a desktop they are
// plain files; on a phone a relative path is looked up in the package's
// assets, so the content folder ships inside the package unchanged.

namespace sb {

// Makes SDL's file streams the source of every Files read (content, layers, the font).
void UseSdlFileStreams();

}  // namespace sb
