/*
 * Drives the key-value store Prefs against real SQLite files in a temporary folder, and checks
 * what is kept, what is logged and what happens when the file or its folder cannot be used. The
 * fixture's lines vector collects the log, and closing then opening again shows that a value came
 * from disk. Trouble ends in one of two ways: a bad file is set aside and a new persistent store
 * begins, or Open returns false and new values live in memory only. Raw SQLite connections stand
 * in for other processes and prepare odd files.
 */
#include "engine/services/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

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

// Binary mode keeps the bytes exact for later comparison. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes are
// in place for the next call. Earlier content is replaced.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lists what the store has set aside in the folder. Searching backwards from position 0 makes
// rfind a prefix test, and folders count as well as files, which the directory case relies on.
std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) found.push_back(e.path().string());
  return found;
}

class PrefsTest : public ServiceTest {
 protected:
  std::string File() const { return InDir("prefs.db"); }
  // Closing first makes later reads come from the file. A failed assertion here leaves only this
  // helper, so the calling test still runs on.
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
  // An ordinary open, write and reopen must log nothing at all.
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsTest, AWriteIsOnDiskBeforeItReturns) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("current_level", 7);
  // A second connection sees only committed data.
  sqlite3* db = nullptr;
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
  // None of the three folder levels exists yet, so Open has to create the whole chain before the
  // file.
  const std::string nested = InDir("a/b/skybrawl");
  ASSERT_TRUE(Prefs::Open(nested));
  EXPECT_TRUE(fs::exists(nested + "/prefs.db"));
  EXPECT_EQ(Prefs::GetInt("current_level", 1), 1);
  EXPECT_FALSE(Prefs::HasKey("current_level"));
  EXPECT_TRUE(lines.empty());
}

// One way to spoil the store's file. The name becomes the last part of the test's name, so it may
// hold only letters and digits; make puts the bad thing at the given path before Prefs is opened.
struct BadFileCase {
  const char* name;
  std::function<void(const std::string& file)> make;
};

// A file made by this store, with every page after the first scribbled
// over: the header still reads as a database.
void DamagedPages(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The recursive query inserts 2000 rows, key1 to key2000, to make the table spill well past the
  // first page.
  sqlite3_exec(db,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
               "INSERT INTO prefs SELECT 'key' || i, i FROM n;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadAll(file);
  // More than two blocks of 4096 bytes, so there is something beyond the first for the loop to
  // damage.
  ASSERT_GT(bytes.size(), 8192u);
  // Overwrites from byte 4096 to the end with a fixed pattern that is the same on every run: byte
  // 4096 becomes 0, byte 4097 becomes 0x83 and byte 4098 becomes 0x06.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131);
  WriteAll(file, bytes);
}

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PrefsBadFileTest, StartsFromDefaultsKeepsTheFileAsideAndLogsOnce) {
  GetParam().make(File());
  // Both facts are taken before Open, which moves the bad entry away. A directory has no bytes to
  // compare, so only its kind is checked later.
  const bool wasDirectory = fs::is_directory(File());
  const std::string before = wasDirectory ? "" : ReadAll(File());

  EXPECT_TRUE(Prefs::Open(Dir()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(File()), std::string::npos) << lines[0];
  // DamagedPages wrote key1, so its absence shows that no rows are carried over from a damaged
  // file.
  EXPECT_FALSE(Prefs::HasKey("key1"));
  EXPECT_EQ(Prefs::GetInt("wallet", 5), 5);

  auto aside = AsideFiles(Dir());
  ASSERT_EQ(aside.size(), 1u);
  if (wasDirectory)
    EXPECT_TRUE(fs::is_directory(aside[0]));
  else
    EXPECT_EQ(ReadAll(aside[0]), before);

  // The replacement must be a normal store: the value survives a reopen, and since the second open
  // finds a good file, the log and the set-aside count both stay at 1.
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
                      // Byte 0 is 3 and byte 1 is 10, so the content does not begin with SQLite's
                      // header text.
                      for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7 + 3);
                      WriteAll(f, junk);
                    }},
        BadFileCase{"HeaderThenGarbage",
                    [](const std::string& f) { WriteAll(f, std::string("SQLite format 3", 16) + std::string(500, 'x')); }},
        BadFileCase{"DamagedPages", DamagedPages},
        BadFileCase{"ForeignDatabase",
                    [](const std::string& f) {
                      // This is a sound SQLite file, but its prefs table has columns a and b
                      // instead of key and value. It is refused for its layout, not for damage.
                      sqlite3* db = nullptr;
                      sqlite3_open(f.c_str(), &db);
                      sqlite3_exec(db, "CREATE TABLE prefs(a, b)", nullptr, nullptr, nullptr);
                      sqlite3_close(db);
                    }},
        BadFileCase{"DirectoryInItsPlace", [](const std::string& f) { fs::create_directory(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bad files appear in quick succession, so their set-aside names must differ. If the names
// clashed, the second could replace the first and the count would be 1.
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
  // A folder cannot be made where a plain file stands, so Open reports failure but leaves a
  // working store. The file in the way must keep its content.
  EXPECT_FALSE(Prefs::Open(blocked));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(blocked + "/prefs.db"), std::string::npos) << lines[0];
  EXPECT_FALSE(Prefs::IsPersistent());
  EXPECT_TRUE(Prefs::SetInt("wallet", 9));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 9);
  EXPECT_EQ(ReadAll(blocked), "keep me");
}

TEST_F(PrefsTest, AnUnreadableFolderFallsBackToMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string locked = InDir("locked");
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::none);
  EXPECT_FALSE(Prefs::Open(locked));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Prefs::SetInt("wallet", 9));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 9);
  // Access is given back before looking inside, because entries of a folder without search
  // permission cannot be examined. It also lets the fixture's clean-up enter the folder.
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(locked + "/prefs.db"));
}

TEST_F(PrefsTest, AReadOnlyFileIsReadButNotWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 12);
  Prefs::Close();
  // The file can still be read, so its committed 12 is shown. Open returns false because saves
  // cannot reach it, yet a write of 13 is accepted and seen by this process.
  fs::permissions(File(), fs::perms::owner_read);
  EXPECT_FALSE(Prefs::Open(Dir()));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 12);
  EXPECT_TRUE(Prefs::SetInt("wallet", 13));
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 13);
  // The file is sound and merely not writable, so it must not be treated as a corrupt one.
  EXPECT_TRUE(AsideFiles(Dir()).empty());
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAside) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 12);
  Prefs::Close();
  fs::permissions(File(), fs::perms::none);
  // Unlike the read-only case, nothing can be read here. The file is set aside and a new
  // persistent store begins, so Open succeeds and the old wallet is absent.
  EXPECT_TRUE(Prefs::Open(Dir()));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(AsideFiles(Dir()).size(), 1u);
  EXPECT_FALSE(Prefs::HasKey("wallet"));
}

// Another process holding the write lock (a second copy of the game, mid-
// save or stuck): its committed values are shown, with one warning that
// nothing will be saved, and the file is left as it is.
TEST_F(PrefsTest, AFileLockedByAnotherProcessIsShownButNotWritten) {
  // Outside WAL mode, IMMEDIATE still lets other connections read while EXCLUSIVE shuts readers
  // out too. The committed 12 must be shown under both.
  for (const char* lock : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
    SCOPED_TRACE(lock);
    // The log is emptied for each round, since the check below expects exactly one line.
    lines.clear();
    ASSERT_TRUE(Prefs::Open(Dir()));
    Prefs::SetInt("wallet", 12);
    Prefs::Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
    // An uncommitted change of the other process is not what it shows.
    ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = 99 WHERE key = 'wallet'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_FALSE(Prefs::Open(Dir()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("in use by another process"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("nothing will be saved"), std::string::npos) << lines[0];
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_EQ(Prefs::GetInt("wallet", 0), 12);
    // This change stays in memory, as the reopen further down proves.
    Prefs::SetInt("wallet", 40);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(AsideFiles(Dir()).empty());
    // The lock is free now, so this reads the file itself: neither the 40 written in memory nor
    // the rolled-back 99 has reached it.
    Reopen();
    EXPECT_EQ(Prefs::GetInt("wallet", 0), 12);
    Prefs::Close();
  }
}

// A journal that cannot be made beside the file (here its name is taken by a
// folder; a folder without write permission does the same to anyone but
// root) would fail every save; it is found and said once, at start.
TEST_F(PrefsTest, AFolderThatCannotHoldTheJournalIsReportedAtStart) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 12);
  Prefs::Close();
  // SQLite names its rollback journal after the database file with -journal added, so a folder of
  // that name stops the journal from being created.
  fs::create_directory(File() + "-journal");
  EXPECT_FALSE(Prefs::Open(Dir()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nothing will be saved"), std::string::npos) << lines[0];
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 12) << lines[0];
  // The write is accepted in memory and adds no second log line, because the warning at start
  // already covers it. After the reopen the file still gives 12.
  EXPECT_TRUE(Prefs::SetInt("wallet", 13));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(AsideFiles(Dir()).empty());
  fs::remove(File() + "-journal");
  Reopen();
  EXPECT_EQ(Prefs::GetInt("wallet", 0), 12);
}

TEST_F(PrefsTest, ATransactionSavesItsWritesTogether) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("current_level", 3);
  // Opens a new read-only connection for each question, so it sees committed data alone. It
  // returns -1 for a key that is not there, a value this test never stores.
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
    // The writes are committed when this object leaves its scope, not when each Set call returns.
    Prefs::Transaction finish;
    Prefs::SetInt("current_level", 4);
    {
      Prefs::Transaction inner;  // joins the outer one
      Prefs::SetInt("last_unlocked_level_index", 2);
    }
    // This process reads its own writes; nothing is on disk yet.
    EXPECT_EQ(Prefs::GetInt("current_level", 0), 4);
    // The inner transaction has already ended here, yet the file still holds level 3 and no
    // unlocked index. Only the end of the outer one commits, and then both values appear together.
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

// GetIntIn takes the lowest and highest allowed value and then the default. Here -40 lies below 0
// and "seven" is text, so both give their defaults. Five reads leave two log lines: the repeated
// wallet read is silent, and so are a good value and an absent key.
TEST_F(PrefsTest, AValueOfTheWrongKindOrRangeReadsAsTheDefaultAndIsReportedOnce) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", -40);
  Prefs::SetString("current_level", "seven");
  Prefs::SetInt("cards", 3);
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
  // These keys would go wrong if they were pasted into SQL text, matched as LIKE patterns or cut
  // at a NUL byte. The last two differ only from the NUL onwards.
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
  // Each key gets 100 plus its index, so a mix-up shows as a wrong number. If "nul\0inside" were
  // cut at the NUL, the write for "nul" would replace its 110 with 111.
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(Prefs::SetInt(keys[i], static_cast<int32_t>(i) + 100));
  Prefs::SetString("text", "'); DROP TABLE prefs; --");
  Reopen();
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int32_t>(i) + 100) << i;
  EXPECT_EQ(Prefs::GetString("text"), "'); DROP TABLE prefs; --");
  // Neither key was stored, but a pattern match would find "a" through "_" or "a%", and "ab"
  // through "a%".
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("ab"));
  // As a pattern, "%" would match every key. The two checks after it show that just the one row
  // went.
  EXPECT_TRUE(Prefs::DeleteKey("%"));
  EXPECT_TRUE(Prefs::HasKey("a%"));
  EXPECT_TRUE(Prefs::HasKey("_"));
}

TEST_F(PrefsTest, IntegersKeepTheirFull32BitRange) {
  const int32_t values[] = {0, 1, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  ASSERT_TRUE(Prefs::Open(Dir()));
  for (int32_t v : values) Prefs::SetInt("k" + std::to_string(v), v);
  Reopen();
  // The default 42 is not among the values, so a lost key cannot pass for a stored one.
  for (int32_t v : values) EXPECT_EQ(Prefs::GetInt("k" + std::to_string(v), 42), v);
}

TEST_F(PrefsTest, AnIntegerBeyond32BitsReadsAsMissing) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::Close();
  sqlite3* db = nullptr;
  sqlite3_open(File().c_str(), &db);
  // Stored through SQLite directly, going round the Prefs setters. 4294967296 is 2 to the power
  // 32, so keeping the low 32 bits would read as 0, and cutting 2.5 short would give 2; both must
  // give the default 3 instead.
  sqlite3_exec(db, "INSERT INTO prefs VALUES ('big', 4294967296), ('real', 2.5)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("big", 3), 3);
  EXPECT_EQ(Prefs::GetInt("real", 3), 3);
  // Plain GetInt falls back without a log line, unlike GetIntIn.
  EXPECT_TRUE(lines.empty());
}

// Runs on the memory store, as no file is opened. Kinds are not converted: the number 5 does not
// read as text, and the text "5" that replaces it does not read as a number.
TEST_F(PrefsTest, AKeyHoldsOneValueOfOneKind) {
  Prefs::SetInt("k", 5);
  EXPECT_EQ(Prefs::GetString("k", "none"), "none");
  Prefs::SetString("k", "5");
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  EXPECT_EQ(Prefs::GetString("k"), "5");
  EXPECT_TRUE(Prefs::HasKey("k"));
  // An empty string is a stored value, so the default must not take its place.
  Prefs::SetString("empty", "");
  EXPECT_TRUE(Prefs::HasKey("empty"));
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
  // Opening in memory starts an empty store and drops what the earlier one held. Nothing may
  // appear in the folder throughout.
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
  // Takes the write lock while Prefs has the file open, so a call that tried to commit would fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(Prefs::SetInt("wallet", 12));
  EXPECT_TRUE(Prefs::SetString("picked", "Lasers"));
  EXPECT_TRUE(Prefs::SetString("empty", ""));
  EXPECT_TRUE(Prefs::DeleteKey("never_set"));
  EXPECT_TRUE(lines.empty());
  // Same text of another kind, or another value, is a change.
  EXPECT_FALSE(Prefs::SetString("wallet", "12"));
  EXPECT_FALSE(Prefs::SetString("picked", "Laser"));
  EXPECT_FALSE(Prefs::SetInt("empty", 0));
  // Each of the three refused writes logs its own line.
  EXPECT_EQ(lines.size(), 3u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // A refused write must leave the old value in this process too, not just in the file.
  EXPECT_EQ(Prefs::GetInt("wallet"), 12);
  EXPECT_EQ(Prefs::GetString("picked"), "Lasers");
  // Emptying an empty store is no change either.
  EXPECT_TRUE(Prefs::DeleteAll());
  // The first call really empties the store, which works because the lock was released above. The
  // second finds nothing to delete and still returns true.
  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("wallet"));
}

TEST_F(PrefsTest, DeleteAllIsPersisted) {
  ASSERT_TRUE(Prefs::Open(Dir()));
  Prefs::SetInt("wallet", 3);
  Prefs::SetString("vibration_state", "True");
  Prefs::DeleteAll();
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("wallet"));
  EXPECT_FALSE(Prefs::HasKey("vibration_state"));
}

}  // namespace
}  // namespace sb::test
