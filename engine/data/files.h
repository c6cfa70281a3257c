#pragma once
// Files: the one way the game reads its files (content, the layer table,
// the font). A desktop reads a folder; a phone reads its package's assets,
// which are no folder at all, through SDL's file streams. The app installs
// that source (engine/render/sdl_files.h); without one, plain files are read.
// Tests install a source of their own to stand for a package.

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace sb {

enum class FileStatus { Ok, CannotRead, TooLarge, NotAFile };

class FileSource {
 public:
  virtual ~FileSource() = default;
  static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
  // The whole file; on CannotRead, error says why. TooLarge: the file has
  // more than maxBytes (found before reading it all). NotAFile: a folder
  // or a device where a file should be.
  virtual FileStatus Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

class Files {
 public:
  static bool Read(const std::string& path, std::string& bytes, std::string& error,
                   size_t maxBytes = FileSource::kNoLimit);
  static bool Exists(const std::string& path);
  // A content path ("scenes/menu.json") under the content root; false with
  // error set, naming the content path, when it leaves the content folder
  // or cannot be read ("cannot open the file"), or is larger than maxBytes.
  static bool ReadContent(std::string_view contentPath, std::string& bytes, std::string& error,
                          size_t maxBytes = FileSource::kNoLimit);
  static bool ContentExists(std::string_view contentPath);

  // Replaces the source; null goes back to plain files.
  static void SetSource(std::unique_ptr<FileSource> source);
};

}  // namespace sb
