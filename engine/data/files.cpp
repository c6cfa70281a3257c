#include "engine/data/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/data/assets.h"

namespace sb {

namespace {

class PlainFiles : public FileSource {
 public:
  bool Read(const std::string& path, std::string& bytes, std::string& error) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot open " + path + " (" + std::strerror(errno) + ")";
      return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      error = "cannot read " + path;
      return false;
    }
    return true;
  }
  bool Exists(const std::string& path) override { return std::ifstream(path, std::ios::binary).good(); }
};

std::unique_ptr<FileSource>& Source() {
  static std::unique_ptr<FileSource> source = std::make_unique<PlainFiles>();
  return source;
}

}  // namespace

bool Files::Read(const std::string& path, std::string& bytes, std::string& error) {
  return Source()->Read(path, bytes, error);
}

bool Files::Exists(const std::string& path) { return Source()->Exists(path); }

bool Files::ReadContent(std::string_view contentPath, std::string& bytes, std::string& error) {
  std::string file = Assets::Resolve(contentPath);
  if (file.empty()) {
    error = std::string(contentPath) + ": not a path inside the content folder";
    return false;
  }
  std::string why;  // names the resolved path, which the content path already says
  if (!Read(file, bytes, why)) {
    error = std::string(contentPath) + ": cannot open the file";
    return false;
  }
  return true;
}

bool Files::ContentExists(std::string_view contentPath) {
  std::string file = Assets::Resolve(contentPath);
  return !file.empty() && Exists(file);
}

void Files::SetSource(std::unique_ptr<FileSource> source) {
  Source() = source ? std::move(source) : std::make_unique<PlainFiles>();
}

}  // namespace sb
