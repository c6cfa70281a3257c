/*
 * Checks the key-value store behind Prefs against real SQLite files: what it keeps across a
 * reopen, what it does with a damaged or unreadable file, and how it carries on when the file
 * cannot be written. Prefs is process-wide state, so a test closes it before touching the file
 * behind its back and reopens it to prove that a value came from disk. Two parameterised suites
 * run one body over many kinds of trouble, and their case tables supply the functions that cause
 * it and, for unwritable stores, end it. Reported messages gather in lines, whose count shows that
 * a lasting trouble is told once rather than at each write.
 */
#include "engine/services/prefs.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/services/data_folder.h"
#include "service_test_support.h"

namespace sb::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers that compare contents need the
// file to be readable at that moment.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed by the end of this statement and the
  // bytes are in the file before the next open.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Matches on the start of the name and returns full paths. Folders count as well as files, which
// the case with a directory in the store's place relies on.
std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) found.push_back(e.path().string());
  return found;
}

class PrefsTest : public ServiceTest {
 protected:
  std::string File() const { return InDir("prefs.db"); }
  // Closing first makes the following reads come from the file rather than from values held in
  // memory. The ASSERT leaves only this helper when it fails, and the calling test runs on.
  void Reopen() {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(Dir()));
  }
};

TEST_F(PrefsTest, ValuesSurviveAReopen) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  EXPECT_EQ(Prefs::FilePath(), File());
  EXPECT_EQ(DataFolder::Path(), Dir());
  Prefs::SetInt("wallet", 350);
  Prefs::SetString("vibration_state", "False");
  Reopen();
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 350);
  EXPECT_EQ(Prefs::GetString("vibration_state", "True"), "False");
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, AWriteIsOnDiskBeforeItReturns) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("current_level", 7);
  // A second connection sees only committed data.
  sqlite3* db = nullptr;
  // Opened read-only and without the create flag, so this fails if Prefs has not already made the
  // file.
  ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'current_level'", -1, &s, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 7);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(PrefsTest, AMissingFileStartsFromDefaultsQuietly) {
  // The test creates none of these folders, so Open has to make the whole chain.
  const std::string nested = InDir("a/b/skybrawl");
  ASSERT_TRUE(Prefs::Open(nested));
  EXPECT_TRUE(fs::exists(nested + "/prefs.db"));
  EXPECT_EQ(Prefs::GetInt("current_level", 1), 1);
  // Asked after the read above, so it also shows that handing out a default does not store it.
  EXPECT_FALSE(Prefs::HasKey("current_level"));
  EXPECT_TRUE(lines.empty());
}

// One way to spoil the store: make is given the path where prefs.db belongs and leaves something
// there that cannot be used as the store.
struct BadFileCase {
  const char* name;
  std::function<void(const std::string& file)> make;
};

// A file made by this store, with every page after the first scribbled
// over: the header still reads as a database.
void DamagedPages(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The 2000 rows named key1 to key2000 spread the table over several pages, so there is something
  // past the first page to damage. The table has the store's own name and columns, which leaves
  // the damaged content as the only reason to reject it.
  sqlite3_exec(db,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
               "INSERT INTO prefs SELECT 'key' || i, i FROM n;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadAll(file);
  // Guards the case itself: with a smaller file the loop below would have little or nothing to
  // overwrite and the test would prove nothing.
  ASSERT_GT(bytes.size(), 8192u);
  // 4096 is SQLite's default page size, so page one keeps the header and the schema. The damage
  // then shows up when table content is read, not when the file is first recognised.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131);
  WriteAll(file, bytes);
}

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFileTest, StartsFromDefaultsKeepsTheFileAsideAndLogsOnce) {
  GetParam().make(File());
  // Both facts are taken before Open, because Open moves the thing away and puts a new store at
  // the same path.
  const bool wasDirectory = fs::is_directory(File());
  const std::string before = wasDirectory ? "" : ReadAll(File());

  // True although the old file was unusable: the fresh store that replaces it can be saved to.
  EXPECT_TRUE(Prefs::Open(Dir()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(File()), std::string::npos) << lines[0];
  // key1 exists in the DamagedPages file, so this shows that no rows were salvaged from it into
  // the new store.
  EXPECT_FALSE(Prefs::HasKey("key1"));
  EXPECT_EQ(Prefs::GetInt("wallet", 5), 5);

  auto aside = AsideFiles(Dir());
  ASSERT_EQ(aside.size(), 1u);
  if (wasDirectory)
    EXPECT_TRUE(fs::is_directory(aside[0]));
  else
    EXPECT_EQ(ReadAll(aside[0]), before);

  // The replacement must be a working store: 40 survives a reopen, and that reopen neither logs
  // again nor sets a second file aside.
  EXPECT_TRUE(Prefs::SetInt("wallet", 40));
  Reopen();
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 40);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(AsideFiles(Dir()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsBadFileTest,
    ::testing::Values(
        BadFileCase{"GarbageBytes",
                    [](const std::string& f) {
                      std::string junk(3000, '\0');
                      // Gives a fixed pattern beginning 3, 10, 17, which does not match the text a
                      // SQLite file starts with.
                      for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7 + 3);
                      WriteAll(f, junk);
                    }},
        BadFileCase{"HeaderThenGarbage",
                    [](const std::string& f) { WriteAll(f, std::string("SQLite format 3", 16) + std::string(500, 'x')); }},
        BadFileCase{"DamagedPages", DamagedPages},
        BadFileCase{"ForeignDatabase",
                    [](const std::string& f) {
                      sqlite3* db = nullptr;
                      sqlite3_open(f.c_str(), &db);
                      // A sound database whose prefs table has columns a and b instead of key and
                      // value, so a check for file damage alone would let it through.
                      sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
                      sqlite3_close(db);
                    }},
        BadFileCase{"DirectoryInItsPlace", [](const std::string& f) { fs::create_directory(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two bad files within one run must get different aside names; if the names clashed, the second
// would replace the first and only one would be found.
TEST_F(PrefsTest, ASecondBadFileIsKeptBesideTheFirst) {
  WriteAll(File(), "not a database, first");
  Prefs::Open(Dir());
  Prefs::Close();
  WriteAll(File(), "not a database, second");
  Prefs::Open(Dir());
  EXPECT_EQ(AsideFiles(Dir()).size(), 2u);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeFallsBackToMemory) {
  // The data folder's path is taken by a plain file.
  const std::string blocked = InDir("blocked");
  WriteAll(blocked, "keep me");
  EXPECT_FALSE(Prefs::Open(blocked));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(blocked + "/prefs.db"), std::string::npos) << lines[0];
  EXPECT_FALSE(Prefs::IsPersistent());
  EXPECT_TRUE(Prefs::CurrentStatus().notSaving);
  // False means the value did not reach the disk. The next line shows that it is still kept and
  // readable for this run.
  EXPECT_FALSE(Prefs::SetInt("wallet", 9));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 9);
  EXPECT_EQ(ReadAll(blocked), "keep me");
  // The failed write adds nothing, since the fallback was already reported at open.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(PrefsTest, AnUnreadableFolderFallsBackToMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string locked = InDir("locked");
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::none);
  EXPECT_FALSE(Prefs::Open(locked));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_FALSE(Prefs::SetInt("wallet", 9));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 9);
  // Access is given back before the check, because nobody but root can look inside a folder with
  // no permissions.
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(locked + "/prefs.db"));
}

// A file this run may not even read is not known to be damaged: it is left
// where it is, and defaults are never saved over it.
TEST_F(PrefsTest, AnUnreadableFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 12);
  Prefs::Close();
  // Read while the permissions still allow it; after the next line ReadAll would return an empty
  // string.
  const std::string before = ReadAll(File());
  fs::permissions(File(), fs::perms::none);
  EXPECT_FALSE(Prefs::Open(Dir()));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(AsideFiles(Dir()).empty());
  Prefs::SetInt("wallet", 40);
  // Closed before the permissions come back, so the run's 40 has no chance to reach the file once
  // it is writable.
  Prefs::Close();
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadAll(File()), before);
}

// ---- a store that can be read but not written ----

// The default VFS with a switch that makes every write fail as a full disk
// does: the logic of a disk filling up, anywhere the tests run.
struct FullDiskVfs {
  // These members are static because SQLite's callbacks are plain function pointers with no room
  // for captured state. The whole process therefore shares one wrapper and one switch.
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline bool full = false;
  static inline sqlite3_io_methods methods{};

  // SQLite sees a pointer to base, which has to stay the first member for the casts to hold. The
  // real VFS's own file object lies directly behind this struct in the same allocation, and inner
  // points to it.
  struct File {
    sqlite3_file base;
    sqlite3_file* inner;
  };
  static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  static void Install() {
    real = sqlite3_vfs_find(nullptr);
    // Starting from a copy keeps the real VFS's other functions, such as deleting and path
    // handling, so only opening a file has to be replaced.
    vfs = *real;
    vfs.zName = "skybrawl-full-disk";
    // SQLite allocates this many bytes for a file before calling xOpen. It must cover both the
    // wrapper and the real object: with 8-byte pointers that is 16 bytes plus the real size.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
      auto* file = reinterpret_cast<File*>(f);
      file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
      const int rc = real->xOpen(real, name, file->inner, flags, out);
      // SQLite calls xClose after a failed open if pMethods is set. The wrapper therefore sets it
      // exactly when the real open did, and leaves it null otherwise.
      file->base.pMethods = file->inner->pMethods ? Methods(file->inner->pMethods) : nullptr;
      return rc;
    };
    // The 1 makes this the default VFS, used by connections opened from now on. One that is
    // already open keeps the VFS it started with, so a test installs this before opening the
    // store.
    sqlite3_vfs_register(&vfs, 1);
  }
  static void Uninstall() {
    sqlite3_vfs_unregister(&vfs);
    full = false;
  }

  // Each replacement hands the call to the inner file, since the real functions expect their own
  // file object and not the wrapper. One shared table can serve several open files because each
  // function looks up the target through the file it is given, not through this table.
  static const sqlite3_io_methods* Methods(const sqlite3_io_methods* in) {
    methods = *in;
    methods.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); };
    // While full is set, the write is refused before it touches the file, so the bytes on disk
    // stay as they were. Reads, locks and syncs still pass through, as they would on a full disk.
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return full ? SQLITE_FULL : Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Inner(f)->pMethods->xTruncate(Inner(f), n); };
    methods.xSync = [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Inner(f)->pMethods->xFileSize(Inner(f), n); };
    methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); };
    methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); };
    // Shared memory and memory mapping serve WAL mode only, which the store never uses.
    methods.iVersion = 1;
    return &methods;
  }
};

// A small file system of its own for the cases a real one must show; root
// only (CI's machines may not allow it, and then those cases are skipped).
class Tmpfs {
 public:
  ~Tmpfs() { Unmount(); }
  bool Mount(const std::string& dir) {
    fs::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) return false;
    // Remembered only after a successful mount, so Unmount leaves a folder alone that was never
    // mounted.
    _dir = dir;
    return true;
  }
  bool SetReadOnly(bool ro) {
    // A remount changes the flags of the mounted file system in place, so the store inside stays
    // there.
    return mount("tmpfs", _dir.c_str(), "tmpfs", MS_REMOUNT | (ro ? MS_RDONLY : 0), "size=256k") == 0;
  }
  // Fills what is left with a file, until the disk says no.
  bool Fill() {
    const int fd = ::open((_dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    // A short write still counts as progress and goes round again. The loop ends at the first call
    // that writes nothing; with a size of 256k that comes after at most 64 full blocks.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Read before close, which may change errno. Stopping for a reason other than lack of space
    // counts as a failure to fill the disk.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }
  void Unfill() { fs::remove(_dir + "/filler"); }
  void Unmount() {
    // Detaching works even while a file inside is still open, which a plain unmount would refuse.
    if (!_dir.empty()) umount2(_dir.c_str(), MNT_DETACH);
    // Makes a second call do nothing: TearDown unmounts and the destructor then does so again.
    _dir.clear();
  }

 private:
  std::string _dir;
};

// Needed ahead of its definition because the case's functions take the fixture, while the fixture
// is parameterised on the case.
class PrefsUnwritableTest;

struct UnwritableCase {
  const char* name;
  // Makes the store at dir (opened once, written, closed) unwritable; a
  // reason to skip when this machine cannot.
  std::function<std::string(PrefsUnwritableTest&, const std::string& dir)> block;
  // Undoes block while Prefs is still open, so the store has to recover without being reopened.
  std::function<void(PrefsUnwritableTest&)> lift;
  // What the one line at open says, besides the file's name.
  const char* says;
};

class PrefsUnwritableTest : public PrefsTest, public ::testing::WithParamInterface<UnwritableCase> {
 protected:
  // A test can stop at a failed ASSERT or a skip before lift has run, so the lock, the injected
  // VFS and the mount are all undone here too. The store is closed before the file system under it
  // goes away.
  void TearDown() override {
    if (other) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    FullDiskVfs::Uninstall();
    Prefs::Close();
    tmpfs.Unmount();
    PrefsTest::TearDown();
  }

 public:
  // Public because the case lambdas, HoldLock and ReleaseLock are not members. The store gets a
  // subfolder of its own so that a tmpfs can be mounted over it without covering the test's
  // folder.
  std::string StoreDir() const { return InDir("store"); }
  std::string StoreFile() const { return StoreDir() + "/prefs.db"; }

  sqlite3* other = nullptr;
  Tmpfs tmpfs;
  bool mounted = false;
};

// The player's progress, in a store that then cannot be written: it is read
// and played from, never set aside, and the run's progress is kept in
// memory, said once, and saved as soon as the file takes writes again.
TEST_P(PrefsUnwritableTest, IsReadAndPlayedFromAndSavedOnceItCanBe) {
  const UnwritableCase& c = GetParam();
  fs::create_directories(StoreDir());
  // Mounted before the store is created, so that the file lives on the small file system. A failed
  // mount is no error here: the store then sits in an ordinary folder, and each case decides
  // whether it can still run.
  mounted = tmpfs.Mount(StoreDir());
  ASSERT_TRUE(Prefs::Open(StoreDir()));
  Prefs::SetInt("wallet", 260);
  Prefs::SetInt("current_level", 4);
  Prefs::Close();
  const std::string before = ReadAll(StoreFile());
  if (std::string skip = c.block(*this, StoreDir()); !skip.empty()) GTEST_SKIP() << skip;
  // The counts below start from the blocked open.
  lines.clear();

  // False although the saved values are read: the result tells whether the run can be saved, not
  // whether the file was understood.
  EXPECT_FALSE(Prefs::Open(StoreDir()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(StoreFile()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("not being saved"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("could not be read"), std::string::npos) << lines[0];
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 260);
  EXPECT_EQ(Prefs::GetInt("current_level", 1), 4);
  EXPECT_TRUE(Prefs::CurrentStatus().notSaving);
  EXPECT_FALSE(Prefs::CurrentStatus().setAside);

  // Play goes on with the new values; the file keeps the old, and no more is said.
  EXPECT_FALSE(Prefs::SetInt("wallet", 300));
  {
    // The writes are committed together when this object goes out of scope. That commit fails
    // here, and both values must still be readable afterwards.
    Prefs::Transaction finish;
    Prefs::SetInt("current_level", 5);
    Prefs::SetInt("last_unlocked_level_index", 4);
  }
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 300);
  EXPECT_EQ(Prefs::GetInt("current_level", 1), 5);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(AsideFiles(StoreDir()).empty());
  // Compared byte for byte, so even a half-finished write to the file would show.
  EXPECT_EQ(ReadAll(StoreFile()), before);

  // The next commit once the trouble is over saves everything kept.
  c.lift(*this);
  // Only old_wallet is written here, but the commit must also carry what was held back: wallet
  // 300, current_level 5 and last_unlocked_level_index 4. The reopen below reads all four from the
  // file.
  EXPECT_TRUE(Prefs::SetInt("old_wallet", 260));
  EXPECT_FALSE(Prefs::CurrentStatus().notSaving);
  // The second line is the news that saving works again.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("again"), std::string::npos) << lines[1];
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(StoreDir()));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 300);
  EXPECT_EQ(Prefs::GetInt("current_level", 1), 5);
  EXPECT_EQ(Prefs::GetInt("last_unlocked_level_index", 0), 4);
  EXPECT_EQ(Prefs::GetInt("old_wallet", 0), 260);
  EXPECT_TRUE(AsideFiles(StoreDir()).empty());
}

// Takes the lock through a second connection, with how as the BEGIN statement: IMMEDIATE keeps
// other writers out, while EXCLUSIVE in rollback-journal mode keeps readers out as well. The
// connection is left open in t.other, since closing it would drop the lock. An empty result means
// the lock case is ready.
std::string HoldLock(PrefsUnwritableTest& t, const char* how) {
  if (sqlite3_open(t.StoreFile().c_str(), &t.other) != SQLITE_OK) return "cannot open a second connection";
  sqlite3_exec(t.other, how, nullptr, nullptr, nullptr);
  // An uncommitted change of the other process is not what the run sees.
  sqlite3_exec(t.other, "UPDATE prefs SET value = 99 WHERE key = 'wallet'", nullptr, nullptr, nullptr);
  return "";
}

void ReleaseLock(PrefsUnwritableTest& t) {
  sqlite3_exec(t.other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(t.other);
  // Cleared so that TearDown does not close the same connection twice.
  t.other = nullptr;
}

const char* kNoMount = "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN); the injected full disk covers the logic";

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsUnwritableTest,
    ::testing::Values(
        UnwritableCase{"FullDisk",
                       [](PrefsUnwritableTest& t, const std::string&) -> std::string {
                         if (!t.mounted) return kNoMount;
                         return t.tmpfs.Fill() ? "" : "the tmpfs did not fill up";
                       },
                       [](PrefsUnwritableTest& t) { t.tmpfs.Unfill(); }, "cannot be saved to"},
        UnwritableCase{"InjectedFullDisk",
                       [](PrefsUnwritableTest&, const std::string&) -> std::string {
                         // The store is closed at this point, so the next Open goes through the
                         // wrapper and meets the full disk from the start.
                         FullDiskVfs::Install();
                         FullDiskVfs::full = true;
                         return "";
                       },
                       [](PrefsUnwritableTest&) { FullDiskVfs::full = false; }, "cannot be saved to"},
        UnwritableCase{"ReadOnlyFolder",
                       [](PrefsUnwritableTest& t, const std::string& dir) -> std::string {
                         if (t.mounted) return t.tmpfs.SetReadOnly(true) ? "" : "cannot remount the tmpfs read-only";
                         // Root ignores permission bits, so without a mount this case has no way
                         // to block root. Any other user gets the same effect from the two
                         // permission changes below.
                         if (geteuid() == 0) return kNoMount;
                         // Without write permission on the folder no journal can be created beside
                         // the file; read and search permission remain so that the store can still
                         // be found and read.
                         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
                         fs::permissions(dir + "/prefs.db", fs::perms::owner_read);
                         return "";
                       },
                       [](PrefsUnwritableTest& t) {
                         // Has to undo the same route that block took, which mounted tells apart.
                         if (t.mounted) {
                           t.tmpfs.SetReadOnly(false);
                         } else {
                           fs::permissions(t.StoreDir(), fs::perms::owner_all);
                           fs::permissions(t.StoreFile(), fs::perms::owner_read | fs::perms::owner_write);
                         }
                       },
                       "cannot be saved to"},
        UnwritableCase{"WriteLockHeldElsewhere",
                       [](PrefsUnwritableTest& t, const std::string&) { return HoldLock(t, "BEGIN IMMEDIATE"); },
                       ReleaseLock, "in use by another process"},
        UnwritableCase{"ExclusiveLockHeldElsewhere",
                       [](PrefsUnwritableTest& t, const std::string&) { return HoldLock(t, "BEGIN EXCLUSIVE"); },
                       ReleaseLock, "in use by another process"},
        // Its name taken by a folder; a folder without write permission does
        // the same to anyone but root.
        UnwritableCase{"JournalCannotBeMade",
                       [](PrefsUnwritableTest& t, const std::string&) -> std::string {
                         // SQLite keeps its rollback journal under the database's name with this
                         // suffix. A folder there stops the journal from being opened, so a commit
                         // fails although the database file itself is writable.
                         fs::create_directory(t.StoreFile() + "-journal");
                         return "";
                       },
                       [](PrefsUnwritableTest& t) { fs::remove(t.StoreFile() + "-journal"); }, "cannot be saved to"}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk filling up in the middle of play: the values stay in memory, the
// trouble is said once, and the next commit after it saves everything.
TEST_F(PrefsTest, AWriteThatFailsMidRunIsKeptAndSavedAtTheNextCommit) {
  // Before Open, since a connection keeps the VFS it was opened with.
  FullDiskVfs::Install();
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 260);
  FullDiskVfs::full = true;
  EXPECT_FALSE(Prefs::SetInt("wallet", 300));
  EXPECT_FALSE(Prefs::SetInt("current_level", 5));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 300);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not being saved"), std::string::npos) << lines[0];
  EXPECT_TRUE(Prefs::CurrentStatus().notSaving);
  EXPECT_FALSE(Prefs::IsPersistent());
  FullDiskVfs::full = false;
  // A delete is a commit like any other: it removes the 260 still in the file and also saves the
  // current_level of 5 that was held back.
  EXPECT_TRUE(Prefs::DeleteKey("wallet"));
  EXPECT_FALSE(Prefs::CurrentStatus().notSaving);
  EXPECT_EQ(lines.size(), 2u);
  Prefs::Close();
  FullDiskVfs::Uninstall();
  ASSERT_TRUE(Prefs::Open(Dir()));
  EXPECT_FALSE(Prefs::HasKey("wallet"));
  EXPECT_EQ(Prefs::GetInt("current_level", 1), 5);
  EXPECT_TRUE(AsideFiles(Dir()).empty());
}

TEST_F(PrefsTest, ATransactionSavesItsWritesTogether) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("current_level", 3);
  // Opens a new connection for each question, so it sees only what has been committed. It gives -1
  // for a missing row, a value this test never stores.
  auto seenByAnother = [&](const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    const int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
  };
  {
    Prefs::Transaction finish;
    Prefs::SetInt("current_level", 4);
    {
      Prefs::Transaction inner;  // joins the outer one
      Prefs::SetInt("last_unlocked_level_index", 2);
    }
    // This process reads its own writes; nothing is on disk yet.
    EXPECT_EQ(Prefs::GetInt("current_level", 0), 4);
    // The inner transaction has already ended here, so the old 3 and the missing row show that
    // only the end of the outer one commits.
    EXPECT_EQ(seenByAnother("current_level"), 3);
    EXPECT_EQ(seenByAnother("last_unlocked_level_index"), -1);
  }
  EXPECT_EQ(seenByAnother("current_level"), 4);
  EXPECT_EQ(seenByAnother("last_unlocked_level_index"), 2);
  // Outside a transaction, each write is on disk at once again.
  Prefs::SetInt("wallet", 5);
  EXPECT_EQ(seenByAnother("wallet"), 5);
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, AValueOfTheWrongKindOrRangeReadsAsTheDefaultAndIsReportedOnce) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", -40);
  Prefs::SetString("current_level", "seven");
  Prefs::SetInt("cards", 3);
  // Read twice on purpose: -40 lies below the minimum of 0 both times but is reported once. With
  // the text under current_level that makes two lines in all, and the absent key adds none.
  EXPECT_EQ(Prefs::GetIntIn("wallet", 0, 1000, 0), 0);
  EXPECT_EQ(Prefs::GetIntIn("wallet", 0, 1000, 0), 0);
  EXPECT_EQ(Prefs::GetIntIn("current_level", 1, 1000, 1), 1);
  EXPECT_EQ(Prefs::GetIntIn("cards", 0, 1000, 0), 3);
  EXPECT_EQ(Prefs::GetIntIn("absent", 0, 1000, 9), 9);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"wallet\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"current_level\""), std::string::npos) << lines[1];
  // The bad values stay until a write replaces them.
  EXPECT_EQ(Prefs::GetInt("wallet", 1), -40);
}

TEST_F(PrefsTest, KeysAreStoredAsTheyStand) {
  using namespace std::string_literals;
  // Quotes and SQL fragments would break a statement built by joining strings, and % and _ are
  // wildcards to LIKE. The s suffix keeps the full ten characters of the key with a NUL inside;
  // cut at the NUL it would collide with the plain "nul" that follows.
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "'); DROP TABLE prefs; --",
      "\"; DELETE FROM prefs WHERE 1=1; --",
      "%",
      "_",
      "a%",
      "",
      "Fireball_unlocked_cards_amount_key",
      "ключ 鍵",
      "nul\0inside"s,
      "nul",
  };
  ASSERT_TRUE(Prefs::Open(Dir()));
  // Each key gets its own number, 100 plus its index, so two keys treated as one would show: the
  // key with the NUL inside holds 110 and "nul" holds 111.
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(Prefs::SetInt(keys[i], static_cast<int32_t>(i) + 100));
  Prefs::SetString("text", "'); DROP TABLE prefs; --");
  Reopen();
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int32_t>(i) + 100) << i;
  EXPECT_EQ(Prefs::GetString("text"), "'); DROP TABLE prefs; --");
  // Neither was stored, but both would match "a%" if keys were compared as patterns. Likewise,
  // deleting "%" below must not take the other keys with it.
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("ab"));
  EXPECT_TRUE(Prefs::DeleteKey("%"));
  EXPECT_TRUE(Prefs::HasKey("a%"));
  EXPECT_TRUE(Prefs::HasKey("_"));
}

TEST_F(PrefsTest, IntegersKeepTheirFull32BitRange) {
  const int32_t values[] = {0, 1, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  ASSERT_TRUE(Prefs::Open(Dir()));
  for (int32_t v : values) Prefs::SetInt("k" + std::to_string(v), v);
  Reopen();
  // The default of 42 is not among the stored values, so a lost key cannot pass as a kept one.
  for (int32_t v : values) EXPECT_EQ(Prefs::GetInt("k" + std::to_string(v), 42), v);
}

TEST_F(PrefsTest, AnIntegerBeyond32BitsReadsAsMissing) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  // Opening and closing once creates the table, which the raw insert below needs.
  Prefs::Close();
  sqlite3* db = nullptr;
  sqlite3_open(File().c_str(), &db);
  // Written past Prefs because SetInt takes a 32-bit value. 4294967296 is 2 to the power 32, so
  // cutting it to 32 bits would give 0, and 2.5 would round down to 2. The default of 3 tells both
  // apart from a proper refusal.
  sqlite3_exec(db, "INSERT INTO prefs VALUES ('big', 4294967296), ('real', 2.5)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("big", 3), 3);
  EXPECT_EQ(Prefs::GetInt("real", 3), 3);
  // GetInt stays silent about a value it cannot use, while GetIntIn reports one.
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, AKeyHoldsOneValueOfOneKind) {
  // Nothing is opened first, so this runs on the memory store. A value of the other kind is not
  // converted: the number 5 does not read as text, nor the text "5" as a number.
  Prefs::SetInt("k", 5);
  EXPECT_EQ(Prefs::GetString("k", "none"), "none");
  Prefs::SetString("k", "5");
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  EXPECT_EQ(Prefs::GetString("k"), "5");
  EXPECT_TRUE(Prefs::HasKey("k"));
  Prefs::SetString("empty", "");
  EXPECT_TRUE(Prefs::HasKey("empty"));
  // A stored empty string is a value, so the default must not take its place.
  EXPECT_EQ(Prefs::GetString("empty", "default"), "");
  Prefs::DeleteKey("k");
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_EQ(Prefs::GetString("k", "gone"), "gone");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("empty"));
}

TEST_F(PrefsTest, NothingOpenedMeansAFreshMemoryStore) {
  EXPECT_FALSE(Prefs::IsPersistent());
  Prefs::SetInt("wallet", 3);
  EXPECT_EQ(Prefs::GetInt("wallet"), 3);
  // Starts a new empty store rather than returning to the one in use, so the 3 is gone.
  Prefs::OpenInMemory();
  EXPECT_FALSE(Prefs::HasKey("wallet"));
  EXPECT_TRUE(fs::is_empty(Dir()));
}

// A write that changes nothing needs neither the disk nor the file's write
// lock: here another process holds the lock, and only real changes fail.
TEST_F(PrefsTest, AWriteThatChangesNothingCommitsNothing) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 12);
  Prefs::SetString("picked", "Lasers");
  Prefs::SetString("empty", "");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // True although another connection holds the write lock, so these four calls cannot have needed
  // a commit.
  EXPECT_TRUE(Prefs::SetInt("wallet", 12));
  EXPECT_TRUE(Prefs::SetString("picked", "Lasers"));
  EXPECT_TRUE(Prefs::SetString("empty", ""));
  EXPECT_TRUE(Prefs::DeleteKey("never_set"));
  EXPECT_TRUE(lines.empty());
  // Same text of another kind, or another value, is a change.
  EXPECT_FALSE(Prefs::SetString("wallet", "12"));
  EXPECT_FALSE(Prefs::SetString("picked", "Laser"));
  EXPECT_FALSE(Prefs::SetInt("empty", 0));
  // Three writes failed, but they belong to one trouble and share one line.
  EXPECT_EQ(lines.size(), 1u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing has been written since the lock was released, so these values come from what the run
  // kept in memory.
  EXPECT_EQ(Prefs::GetString("wallet"), "12");
  EXPECT_EQ(Prefs::GetString("picked"), "Laser");
  // Emptying an empty store is no change either.
  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("wallet"));
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("picked"));
}

TEST_F(PrefsTest, DeleteAllIsPersisted) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 3);
  Prefs::SetString("vibration_state", "True");
  Prefs::DeleteAll();
  // Without the reopen, a delete that emptied only the memory copy would pass as well.
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("wallet"));
  EXPECT_FALSE(Prefs::HasKey("vibration_state"));
}

}  // namespace
}  // namespace sb::test
