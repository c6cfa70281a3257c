#include "engine/render/sdl_files.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/data/files.h"

namespace sb {

namespace {

class SdlFileStreams : public FileSource {
 public:
  FileStatus Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) override {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
      error = "cannot open " + path + " (" + SDL_GetError() + ")";
      return FileStatus::CannotRead;
    }
    bytes.clear();
    // Asset streams may not know their size; read until the end either way.
    Sint64 size = SDL_RWsize(rw);
    if (size > 0 && static_cast<unsigned long long>(size) > maxBytes) {
      SDL_RWclose(rw);
      return FileStatus::TooLarge;
    }
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[16384];
    size_t n;
    while ((n = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0) {
      bytes.append(chunk, n);
      if (bytes.size() > maxBytes) {  // a stream that does not know its size
        SDL_RWclose(rw);
        return FileStatus::TooLarge;
      }
    }
    SDL_RWclose(rw);
    if (size > 0 && bytes.size() != static_cast<size_t>(size)) {
      error = "cannot read " + path + ": " + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes";
      return FileStatus::CannotRead;
    }
    return FileStatus::Ok;
  }
  bool Exists(const std::string& path) override {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
  }
};

}  // namespace

void UseSdlFileStreams() { Files::SetSource(std::make_unique<SdlFileStreams>()); }

}  // namespace sb
