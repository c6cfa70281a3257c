/*
 * Makes SDL streams the source behind Files once SDL has loaded; each call opens its own stream
 * and closes it before returning, so the source holds no state.
 */
#include "engine/render/sdl_files.h"

#include <SDL.h>

#include "engine/services/sdl_library.h"

#include <memory>
#include <string>

#include "engine/data/files.h"

namespace sb {

namespace {

class SdlFileStreams : public FileSource {
 public:
  FileStatus Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) override {
    SDL_RWops* rw = Sdl().RWFromFile(path.c_str(), "rb");
    if (!rw) {
      error = "cannot open " + path + " (" + Sdl().GetError() + ")";
      return FileStatus::CannotRead;
    }
    bytes.clear();
    // Asset streams may not know their size; read until the end either way.
    Sint64 size = Sdl().RWsize(rw);
    // Refuses before reserving memory; a file of exactly maxBytes still passes. The error text
    // stays untouched for TooLarge.
    if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
      Sdl().RWclose(rw);
      return FileStatus::TooLarge;
    }
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[16384];
    size_t n;
    while ((n = Sdl().RWread(rw, chunk, 1, sizeof chunk)) > 0) {
      bytes.append(chunk, n);
      if (bytes.size() > maxBytes) {  // a stream that does not know its size
        Sdl().RWclose(rw);
        return FileStatus::TooLarge;
      }
    }
    Sdl().RWclose(rw);
    // Catches a stream that ended early: 10 bytes read of a reported 12 fails, while a size of 0
    // or below skips this check.
    if (size > 0 && bytes.size() != static_cast<size_t>(size)) {
      error = "cannot read " + path + ": " + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes";
      return FileStatus::CannotRead;
    }
    return FileStatus::Ok;
  }
  // Tests by opening for reading, so a file that is present but cannot be opened counts as absent.
  bool Exists(const std::string& path) override {
    SDL_RWops* rw = Sdl().RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    Sdl().RWclose(rw);
    return true;
  }
};

}  // namespace

bool UseSdlFileStreams(std::string* error) {
  if (!LoadSdl(error)) return false;
  Files::SetSource(std::make_unique<SdlFileStreams>());
  return true;
}

}  // namespace sb
