#include "engine/data/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // One open, one fstat and reads straight into the result: a level start
  // reads a hundred and more files, and a stream's buffer, locale and
  // second look-up of the path cost more than the reading.
  FileStatus Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) override {
    // Non-blocking, so a pipe where a file should be is refused rather than
    // waited on; reads of a regular file do not change with it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      error = "cannot open " + path + " (" + std::strerror(errno) + ")";
      return FileStatus::CannotRead;
    }
    struct FdCloser {
      int fd;
      ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      error = "cannot read " + path + " (" + std::strerror(errno) + ")";
      return FileStatus::CannotRead;
    }
    // A folder or a device where a file should be.
    if (!S_ISREG(st.st_mode)) return FileStatus::NotAFile;
    const auto size = static_cast<unsigned long long>(st.st_size);
    if (size > maxBytes) return FileStatus::TooLarge;
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = "cannot read " + path;
        return FileStatus::CannotRead;
      }
      if (n == 0) break;  // cut short since it was measured: what is left
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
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
