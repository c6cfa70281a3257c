// Content read from a source that is no folder, as a phone's package is:
// assets, prefabs and scenes load through Files alone, and a file that the
// source lacks fails with its content path named.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/files.h"
#include "engine/data/loader.h"

namespace sb {
namespace {

// A package: file paths to their bytes, nothing on disk.
class Package : public FileSource {
 public:
  // The keys are full paths with the content root in front, since that is the form in which Files
  // asks for them.
  explicit Package(std::map<std::string, std::string> files) : _files(std::move(files)) {}
  // The size is checked before the copy, so a refused file leaves bytes untouched. Only a missing
  // file gets a message here; TooLarge is reported by status alone.
  FileStatus Read(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) override {
    ++reads;
    auto it = _files.find(path);
    if (it == _files.end()) {
      error = "no asset " + path;
      return FileStatus::CannotRead;
    }
    if (it->second.size() > maxBytes) return FileStatus::TooLarge;
    bytes = it->second;
    return FileStatus::Ok;
  }
  bool Exists(const std::string& path) override { return _files.count(path) > 0; }
  // Static because Files takes ownership of the source through a unique_ptr, which leaves the
  // tests without an object to ask. SetUp resets it for each test.
  static inline int reads = 0;

 private:
  std::map<std::string, std::string> _files;
};

// Puts the package in place of plain files for one test and restores the process-wide source and
// content root afterwards.
class FilesFromAPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the root is replaced, as TearDown has no other way to get it back.
    oldRoot = Assets::ContentRoot();
    Assets::SetContentRoot("apk-assets/content");  // no such folder
    Package::reads = 0;
    // The yard names its crate by content path, without the root, so the loader has to add the
    // root again for the nested read. The broken scene simply stops inside its object array.
    Files::SetSource(std::make_unique<Package>(std::map<std::string, std::string>{
        {"apk-assets/content/package_test/crate.json",
         R"({"type": "Prefab", "root": {"name": "Crate", "children": [{"name": "Lid"}]}})"},
        {"apk-assets/content/package_test/yard.json",
         R"({"type": "Scene", "objects": [{"prefab": "package_test/crate.json", "name": "Crate A"},
                                          {"name": "Ground"}]})"},
        {"apk-assets/content/package_test/broken.json", R"({"type": "Scene", "objects": [)"},
    }));
  }
  void TearDown() override {
    // A null source means plain files again, which other tests rely on.
    Files::SetSource(nullptr);
    Assets::SetContentRoot(oldRoot);
  }
  std::string oldRoot;
  World world;
};

TEST_F(FilesFromAPackage, ScenesAndPrefabsLoadThroughTheSource) {
  EXPECT_TRUE(Files::ContentExists("package_test/yard.json"));
  EXPECT_FALSE(Files::ContentExists("package_test/missing.json"));
  // Refused for climbing out of the content folder, whatever the source holds.
  EXPECT_FALSE(Files::ContentExists("../package_test/yard.json"));

  Scene& scene = world.NewScene("yard");
  std::string error;
  ASSERT_TRUE(ContentLoader::BuildSceneFile("package_test/yard.json", scene, error)) << error;
  // The instance's name replaces the template root's "Crate", while "Lid" comes from the template,
  // so finding this path shows that both files were read and joined.
  EXPECT_NE(scene.Find("Crate A/Lid"), nullptr);
  EXPECT_NE(scene.Find("Ground"), nullptr);
  EXPECT_GE(Package::reads, 2) << "the scene and its prefab";
}

TEST_F(FilesFromAPackage, AMissingOrBrokenFileSaysWhichAndWhy) {
  struct Case {
    const char* path;
    const char* says;
  };
  const Case cases[] = {
      {"package_test/missing.json", "package_test/missing.json: cannot open the file"},
      {"package_test/broken.json", "package_test/broken.json: not valid JSON"},
      {"/etc/passwd", "/etc/passwd: not a path inside the content folder"},
  };
  // The first fails in the source, the second in the parser and the third on its path alone. All
  // three messages begin with the path as the scene author wrote it, not with the root in front.
  for (const Case& c : cases) {
    Scene& scene = world.NewScene("yard");
    std::string error;
    EXPECT_FALSE(ContentLoader::BuildSceneFile(c.path, scene, error));
    // rfind from position 0 matches only at the start, so details such as the place in the text
    // may follow.
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
  }
}

TEST_F(FilesFromAPackage, AFileAboveTheCallersLimitIsRefusedBeforeItIsRead) {
  std::string bytes, error;
  EXPECT_FALSE(Files::ReadContent("package_test/crate.json", bytes, error, 10));
  EXPECT_EQ(error, "package_test/crate.json: larger than 10 bytes");
  // A refusal hands over no partial content.
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(Files::ReadContent("package_test/crate.json", bytes, error, 1 << 20)) << error;
}

TEST(Files, PlainFilesAreTheDefaultSource) {
  Files::SetSource(nullptr);
  std::string bytes, error;
  EXPECT_TRUE(Files::ReadContent("build.json", bytes, error)) << error;
  EXPECT_NE(bytes.find("scenes/"), std::string::npos);
  EXPECT_FALSE(Files::Read("/nonexistent/skybrawl/file", bytes, error));
  EXPECT_NE(error.find("/nonexistent/skybrawl/file"), std::string::npos);
  EXPECT_FALSE(Files::ReadContent("build.json", bytes, error, 4));
  EXPECT_EQ(error, "build.json: larger than 4 bytes");
}

// Whatever stands where a file should is refused at once: a folder, a
// device, and a pipe nobody writes to (which must not be waited on).
TEST(Files, PlainFilesReadWholeFilesAndRefuseWhatIsNoFile) {
  Files::SetSource(nullptr);
  // An array and not a pointer to a literal, because mkdtemp writes the name it picks over the X
  // characters.
  char dir[] = "/tmp/skybrawl-files-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/f.bin", pipe = std::string(dir) + "/pipe";
  std::string big(70000, '\0');
  // 7 is odd, so the low byte of i * 7 runs through all 256 values, zeros and line ends among
  // them. A read that stopped at a zero byte or translated line ends would not match.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(big.data(), 1, big.size(), out);
  std::fclose(out);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string bytes, error;
  EXPECT_TRUE(Files::Read(file, bytes, error)) << error;
  EXPECT_EQ(bytes, big);
  for (const std::string& notAFile : {std::string(dir), pipe, std::string("/dev/null")}) {
    EXPECT_FALSE(Files::Read(notAFile, bytes, error)) << notAFile;
    EXPECT_EQ(error, notAFile + " is not a file (a folder?)");
  }
  // One byte below the size of 70000, so this tests the very edge of the limit.
  EXPECT_FALSE(Files::Read(file, bytes, error, 69999));
  EXPECT_EQ(error, file + " is larger than 69999 bytes");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sb
