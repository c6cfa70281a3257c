#pragma once
// Files: the one way the game reads its files (content, the layer table,
// the font). A desktop reads a folder; a phone reads its package's assets,
// which are no folder at all, through SDL's file streams. The app installs
// that source (engine/render/sdl_files.h); without one, plain files are read.
// Tests install a source of their own to stand for a package.

#include <memory>
#include <string>
#include <string_view>

namespace sb {

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The whole file; false with error set ("cannot open ...") if it cannot be read.
  virtual bool Read(const std::string& path, std::string& bytes, std::string& error) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

class Files {
 public:
  static bool Read(const std::string& path, std::string& bytes, std::string& error);
  static bool Exists(const std::string& path);
  // A content path ("scenes/menu.json") under the content root; false with
  // error set, naming the content path, when it leaves the content folder
  // or cannot be read.
  static bool ReadContent(std::string_view contentPath, std::string& bytes, std::string& error);
  static bool ContentExists(std::string_view contentPath);

  // Replaces the source; null goes back to plain files.
  static void SetSource(std::unique_ptr<FileSource> source);
};

}  // namespace sb
