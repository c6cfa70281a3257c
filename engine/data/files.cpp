#include "engine/data/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/data/assets.h"

namespace sb {

namespace {

class PlainFiles : public FileSource {
 public:
  FileStatus Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) override {
    // A folder opens as a stream on some systems and reads as nothing.
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) return FileStatus::NotAFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot open " + path + " (" + std::strerror(errno) + ")";
      return FileStatus::CannotRead;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && static_cast<unsigned long long>(size) > maxBytes) return FileStatus::TooLarge;
    if (size < 0) {  // a stream that cannot tell its size: read to its end
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      // One read of the known size rather than a character at a time: the
      // sounds and scene files of a level start are a megabyte and more.
      bytes.resize(static_cast<size_t>(size));
      in.read(bytes.data(), size);
      bytes.resize(static_cast<size_t>(in.gcount()));
      // A file cut short since it was measured reads as what is left, as before.
      if (in.eof()) in.clear(in.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    }
    if (in.bad()) {
      error = "cannot read " + path;
      return FileStatus::CannotRead;
    }
    return FileStatus::Ok;
  }
  bool Exists(const std::string& path) override { return std::ifstream(path, std::ios::binary).good(); }
};

std::unique_ptr<FileSource>& Source() {
  static std::unique_ptr<FileSource> source = std::make_unique<PlainFiles>();
  return source;
}

}  // namespace

static std::string Bytes(size_t n) {
  return n % (1 << 20) == 0 ? std::to_string(n >> 20) + " MB" : std::to_string(n) + " bytes";
}

bool Files::Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) {
  switch (Source()->Read(path, bytes, error, maxBytes)) {
    case FileStatus::Ok: return true;
    case FileStatus::TooLarge: error = path + " is larger than " + Bytes(maxBytes); return false;
    case FileStatus::NotAFile: error = path + " is not a file (a folder?)"; return false;
    case FileStatus::CannotRead: return false;
  }
  return false;
}

bool Files::Exists(const std::string& path) { return Source()->Exists(path); }

bool Files::ReadContent(std::string_view contentPath, std::string& bytes, std::string& error, size_t maxBytes) {
  std::string file = Assets::Resolve(contentPath);
  if (file.empty()) {
    error = std::string(contentPath) + ": not a path inside the content folder";
    return false;
  }
  std::string why;  // names the resolved path, which the content path already says
  switch (Source()->Read(file, bytes, why, maxBytes)) {
    case FileStatus::Ok: return true;
    case FileStatus::TooLarge: error = std::string(contentPath) + ": larger than " + Bytes(maxBytes); return false;
    case FileStatus::NotAFile: error = std::string(contentPath) + ": not a file (a folder?)"; return false;
    case FileStatus::CannotRead: error = std::string(contentPath) + ": cannot open the file"; return false;
  }
  return false;
}

bool Files::ContentExists(std::string_view contentPath) {
  std::string file = Assets::Resolve(contentPath);
  return !file.empty() && Exists(file);
}

void Files::SetSource(std::unique_ptr<FileSource> source) {
  Source() = source ? std::move(source) : std::make_unique<PlainFiles>();
}

}  // namespace sb
