#include "engine/services/prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <variant>

#include "engine/services/data_folder.h"
#include "engine/services/log.h"

namespace sb {

namespace fs = std::filesystem;

namespace {

// The value column has no declared type, so SQLite keeps each value's own
// kind (INTEGER or TEXT) and the reader can tell them apart. WITHOUT ROWID
// because the key is the only thing ever searched.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Lock waits longer than this mean another process holds the file. While
// saves are failing, a retry does not wait at all: a level start writes a
// handful of values, each a retry.
constexpr int kBusyTimeoutMs = 250;

// The values the run reads and writes: an in-memory database, so a value
// keeps its kind and every read is a lookup, whatever the file is doing.
class MemoryStore {
 public:
  ~MemoryStore() {
    for (sqlite3_stmt* s : {_get, _set, _has, _any, _delete, _deleteAll}) sqlite3_finalize(s);
    sqlite3_close(_db);
  }

  // Takes ownership of db (an in-memory copy of the file, or an empty one).
  // Null when the copy is not a prefs store (a foreign table of that name).
  static std::unique_ptr<MemoryStore> Adopt(sqlite3* db, std::string& error) {
    auto store = std::unique_ptr<MemoryStore>(new MemoryStore(db));
    if (store->Prepare(error)) return store;
    return nullptr;
  }

  static std::unique_ptr<MemoryStore> Empty() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    auto store = Adopt(db, error);
    // An in-memory database only fails when the process is out of memory.
    assert(store && "in-memory prefs store");
    return store;
  }

  sqlite3_stmt* Get() { return _get; }
  sqlite3_stmt* Set() { return _set; }
  sqlite3_stmt* Has() { return _has; }
  sqlite3_stmt* Any() { return _any; }
  sqlite3_stmt* Delete() { return _delete; }
  sqlite3_stmt* DeleteAll() { return _deleteAll; }
  sqlite3* Db() const { return _db; }

 private:
  explicit MemoryStore(sqlite3* db) : _db(db) {}

  bool Prepare(std::string& error) {
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(error);
    return PrepareOne("SELECT value FROM prefs WHERE key = ?1", &_get, error) &&
           PrepareOne("INSERT OR REPLACE INTO prefs(key, value) VALUES (?1, ?2)", &_set, error) &&
           PrepareOne("SELECT 1 FROM prefs WHERE key = ?1", &_has, error) &&
           PrepareOne("SELECT 1 FROM prefs LIMIT 1", &_any, error) &&
           PrepareOne("DELETE FROM prefs WHERE key = ?1", &_delete, error) &&
           PrepareOne("DELETE FROM prefs", &_deleteAll, error);
  }

  bool PrepareOne(const char* sql, sqlite3_stmt** out, std::string& error) {
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK) return true;
    return Fail(error);
  }

  bool Fail(std::string& error) {
    error = sqlite3_errmsg(_db);
    return false;
  }

  sqlite3* _db;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _set = nullptr;
  sqlite3_stmt* _has = nullptr;
  sqlite3_stmt* _any = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
};

// Resets a statement when the call that used it ends, on every path.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : _s(s) {}
  ~Use() {
    sqlite3_reset(_s);
    sqlite3_clear_bindings(_s);
  }
  sqlite3_stmt* operator*() const { return _s; }

 private:
  sqlite3_stmt* _s;
};

// A change not yet on disk: an integer, a text, or (monostate) a delete.
using Change = std::variant<std::monostate, sqlite3_int64, std::string>;

struct State {
  std::unique_ptr<MemoryStore> memory;
  // The file the values came from and go to; empty when the run keeps them
  // in memory only (no folder, or a file this run could not read).
  std::string path;
  sqlite3* file = nullptr;  // a connection to path, or null until one can be made
  std::map<std::string, Change, std::less<>> pending;
  bool wipe = false;  // DeleteAll since the last save
  bool saving = true;
  int depth = 0;  // open transactions
  Prefs::Status status;
  std::set<std::string, std::less<>> reported;  // keys whose bad value was logged

  void CloseFile() {
    sqlite3_close(file);
    file = nullptr;
  }
};

State g;

MemoryStore& Memory() {
  if (!g.memory) g.memory = MemoryStore::Empty();
  return *g.memory;
}

void SetStatus(bool setAside, const std::string& aside, bool notSaving) {
  Prefs::Status& s = g.status;
  if (s.setAside == setAside && s.asideFile == aside && s.notSaving == notSaving) return;
  s.setAside = setAside;
  s.asideFile = aside;
  s.notSaving = notSaving;
  ++s.generation;
}

void Reset() {
  g.CloseFile();
  g.memory.reset();
  g.path.clear();
  g.pending.clear();
  g.wipe = false;
  g.saving = true;
  g.reported.clear();
  SetStatus(false, {}, false);
}

// ---- reading a file at open ----

enum class ReadResult { Ok, Damaged, Busy, Unopenable };

bool QuickCheck(sqlite3* db, int& rc, std::string& verdict) {
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  if (rc == SQLITE_ROW) return true;
  rc = sqlite3_extended_errcode(db);
  return false;
}

bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// The values of an open, readable database, copied into memory. Damaged
// (with error set) when it is no prefs store.
ReadResult CopyIntoMemory(sqlite3* source, std::unique_ptr<MemoryStore>& out, std::string& error) {
  sqlite3* memory = nullptr;
  sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
  int rc = SQLITE_NOMEM;
  if (backup) {
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  if (rc != SQLITE_DONE) {
    error = sqlite3_errstr(rc);
    sqlite3_close(memory);
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return ReadResult::Busy;
    return IsDamageCode(rc) ? ReadResult::Damaged : ReadResult::Unopenable;
  }
  out = MemoryStore::Adopt(memory, error);
  if (!out) {
    error = "not a prefs store (" + error + ")";
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

// Reads the file's values into out, keeping the connection (read-write when
// the file allows it) in conn for saving. Only a file SQLite finds damaged
// is Damaged; one that is locked, or cannot be opened at all, is not.
ReadResult ReadStoreFile(const std::string& file, sqlite3*& conn, std::unique_ptr<MemoryStore>& out,
                         std::string& error) {
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  if (exists && !fs::is_regular_file(file, ec)) {
    error = "not a file";
    return ReadResult::Damaged;
  }
  if (!exists) {
    out = MemoryStore::Empty();
    return ReadResult::Ok;
  }
  // Read-write even to read: a journal left by a killed save is rolled
  // back on the first read, which needs to write. SQLite quietly opens a
  // file it may not write read-only.
  int rc = sqlite3_open_v2(file.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    error = conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
    sqlite3_close(conn);
    conn = nullptr;
    return ReadResult::Unopenable;
  }
  sqlite3_busy_timeout(conn, kBusyTimeoutMs);
  std::string verdict;
  if (!QuickCheck(conn, rc, verdict)) {
    error = sqlite3_errmsg(conn);
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return ReadResult::Busy;
    return IsDamageCode(rc) ? ReadResult::Damaged : ReadResult::Unopenable;
  }
  // A valid header over damaged pages opens fine and fails later, on some
  // read in the middle of a level; the check keeps every failure at open.
  if (verdict != "ok") {
    error = "damaged: " + verdict;
    return ReadResult::Damaged;
  }
  return CopyIntoMemory(conn, out, error);
}

// The values of a store this run cannot read in place (another process
// holds it locked, or its journal cannot be opened), for play: the file and
// its journal are copied to a private folder, where opening the copy rolls
// back whatever the other process had not committed. Null if even the copy
// cannot be read.
std::unique_ptr<MemoryStore> ReadLockedCopy(const std::string& file) {
  char pattern[] = "/tmp/skybrawl-prefs-XXXXXX";
  if (!mkdtemp(pattern)) return nullptr;
  const fs::path dir = pattern;
  const std::string copy = (dir / "prefs.db").string();
  std::error_code ec;
  std::unique_ptr<MemoryStore> store;
  // The journal first: if the other process commits between the two copies,
  // the journal copied before its commit rolls the copied file back to the
  // state before it, which is committed data too.
  // (A journal that is not there is no error: status reports it as one.)
  std::error_code none;
  if (fs::is_regular_file(file + "-journal", none)) fs::copy_file(file + "-journal", copy + "-journal", ec);
  if (!ec) fs::copy_file(file, copy, ec);
  if (!ec) {
    sqlite3* db = nullptr;
    std::string error;
    if (ReadStoreFile(copy, db, store, error) != ReadResult::Ok) store.reset();
    sqlite3_close(db);
  }
  fs::remove_all(dir, ec);
  return store;
}

std::string AsideName(const std::string& file) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = file + ".corrupt-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// A journal left beside a bad file belongs to it; SQLite would otherwise
// try to replay it into the fresh store.
void MoveCompanions(const std::string& file, const std::string& aside) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ec;
    if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, aside + suffix, ec);
  }
}

// ---- saving ----

std::string FileError(int rc) {
  if (g.file) return sqlite3_errmsg(g.file);
  return sqlite3_errstr(rc);
}

// A read-write connection to the file, made (and the file created) if need be.
bool ConnectForWriting(std::string& error) {
  if (g.file && sqlite3_db_readonly(g.file, "main") == 1) g.CloseFile();
  if (g.file) return true;
  const int rc = sqlite3_open_v2(g.path.c_str(), &g.file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = FileError(rc);
    g.CloseFile();
    return false;
  }
  if (sqlite3_db_readonly(g.file, "main") == 1) {
    error = "the file or its folder is read-only";
    g.CloseFile();
    return false;
  }
  return true;
}

bool ExecFile(const char* sql, std::string& error) {
  if (sqlite3_exec(g.file, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  error = sqlite3_errmsg(g.file);
  return false;
}

bool StepChange(sqlite3_stmt* set, sqlite3_stmt* del, const std::string& key, const Change& change,
                std::string& error) {
  sqlite3_stmt* s = std::holds_alternative<std::monostate>(change) ? del : set;
  Use use(s);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const auto* i = std::get_if<sqlite3_int64>(&change)) sqlite3_bind_int64(s, 2, *i);
  if (const auto* t = std::get_if<std::string>(&change))
    sqlite3_bind_text(s, 2, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
  if (sqlite3_step(s) == SQLITE_DONE) return true;
  error = sqlite3_errmsg(g.file);
  return false;
}

// Everything not yet on disk, in one transaction of the file.
bool WritePending(std::string& error) {
  if (!ConnectForWriting(error)) return false;
  sqlite3_busy_timeout(g.file, g.saving ? kBusyTimeoutMs : 0);
  if (!ExecFile("BEGIN IMMEDIATE", error)) return false;
  bool ok = ExecFile(kSchema, error) && (!g.wipe || ExecFile("DELETE FROM prefs", error));
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  if (ok) {
    ok = sqlite3_prepare_v2(g.file, "INSERT OR REPLACE INTO prefs(key, value) VALUES (?1, ?2)", -1, &set, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(g.file, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    if (!ok) error = sqlite3_errmsg(g.file);
  }
  for (auto it = g.pending.begin(); ok && it != g.pending.end(); ++it) ok = StepChange(set, del, it->first, it->second, error);
  sqlite3_finalize(set);
  sqlite3_finalize(del);
  if (ok) ok = ExecFile("COMMIT", error);
  if (!ok && !sqlite3_get_autocommit(g.file)) sqlite3_exec(g.file, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

// A write at open finds a file that cannot be saved to (a full disk, a
// read-only file or folder, another process holding the write lock, no room
// for a journal) now rather than at the first save in the middle of a
// level. It gives a new file its table; otherwise it is rolled back.
bool ProbeWrite(std::string& error) {
  if (!ConnectForWriting(error)) return false;
  sqlite3_busy_timeout(g.file, kBusyTimeoutMs);
  if (!ExecFile("BEGIN IMMEDIATE", error)) return false;
  bool hasTable = false;
  int version = 0;
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(g.file, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &read, nullptr) == SQLITE_OK)
    hasTable = sqlite3_step(read) == SQLITE_ROW;
  sqlite3_finalize(read);
  if (sqlite3_prepare_v2(g.file, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
    version = sqlite3_column_int(read, 0);
  sqlite3_finalize(read);
  const std::string write = "PRAGMA user_version = " + std::to_string(version);
  bool ok = hasTable ? ExecFile(write.c_str(), error) : ExecFile(kSchema, error) && ExecFile("COMMIT", error);
  if (!sqlite3_get_autocommit(g.file)) sqlite3_exec(g.file, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

// Saves what is pending, unless a transaction is still open. Says once when
// saving stops working, and once when it works again.
bool Commit() {
  if (g.depth > 0) return true;
  if (g.path.empty()) return true;
  if (g.pending.empty() && !g.wipe && g.saving) return true;
  std::string error;
  const bool ok = WritePending(error);
  if (ok) {
    g.pending.clear();
    g.wipe = false;
    if (!g.saving) Log::Info("prefs: progress is saved to " + g.path + " again");
  } else if (g.saving) {
    Log::Error("prefs: could not save to " + g.path + " (" + error +
               "); progress is kept for this run and not being saved until the file takes it again");
  }
  g.saving = ok;
  SetStatus(g.status.setAside, g.status.asideFile, !ok);
  return ok;
}

// Whether a write inside this call is on disk: a transaction saves later.
bool Record(std::string_view key, Change change) {
  if (!g.path.empty()) g.pending.insert_or_assign(std::string(key), std::move(change));
  return Commit() && g.saving;
}

bool RunMemory(sqlite3_stmt* s) {
  Use use(s);
  // An in-memory write fails only when the process is out of memory.
  return sqlite3_step(*use) == SQLITE_DONE;
}

// An empty string_view may carry a null pointer, which SQLite would bind as
// NULL rather than as empty text.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

void BindKey(sqlite3_stmt* s, std::string_view key) { BindText(s, 1, key); }

// A stored text fit for a log line: short, and no control characters.
std::string Printable(std::string text) {
  constexpr size_t kMax = 40;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

// Once per key and store: the value stays until the next write replaces it.
void ReportBadValue(std::string_view key, const std::string& holds, const std::string& readsAs) {
  if (!g.reported.insert(std::string(key)).second) return;
  Log::Error("prefs: \"" + std::string(key) + "\" holds " + holds + "; it reads as " + readsAs +
             " until it is next saved");
}

}  // namespace

bool Prefs::Open(const std::string& dataDir) {
  assert(!dataDir.empty() && "Prefs::Open needs a folder; use OpenInMemory for none");
  Reset();
  DataFolder::Set(dataDir);
  const std::string file = (fs::path(dataDir) / "prefs.db").string();
  const std::string fallback = "; using defaults, progress is not being saved this run";
  auto memoryOnly = [&](const std::string& line) {
    Log::Error(line);
    g.memory = MemoryStore::Empty();
    g.saving = false;
    SetStatus(false, {}, true);
    return false;
  };

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return memoryOnly("prefs: cannot make the folder for " + file + " (" + ec.message() + ")" + fallback);

  std::string error;
  sqlite3* conn = nullptr;
  std::unique_ptr<MemoryStore> values;
  ReadResult read = ReadStoreFile(file, conn, values, error);
  if (read == ReadResult::Busy) {
    sqlite3_close(conn);
    conn = nullptr;
    values = ReadLockedCopy(file);
    if (!values)
      return memoryOnly("prefs: " + file + " is in use by another process (" + error + ")" + fallback);
  } else if (read == ReadResult::Unopenable) {
    // Never set aside: nothing says the file is damaged, only that this run
    // cannot use it in place (a journal that cannot be made or read beside
    // it, say). A private copy of it is read instead; if even that fails,
    // the run keeps to memory and never saves defaults over the file.
    sqlite3_close(conn);
    conn = nullptr;
    values = ReadLockedCopy(file);
    if (!values) return memoryOnly("prefs: cannot open " + file + " (" + error + ")" + fallback);
  } else if (read == ReadResult::Damaged) {
    sqlite3_close(conn);
    conn = nullptr;
    const std::string aside = AsideName(file);
    fs::rename(file, aside, ec);
    if (ec)
      return memoryOnly("prefs: " + file + " could not be read (" + error + ") nor moved aside (" + ec.message() +
                        ")" + fallback);
    MoveCompanions(file, aside);
    Log::Error("prefs: " + file + " could not be read (" + error + "); kept it as " + aside +
               " and started from defaults");
    values = MemoryStore::Empty();
    SetStatus(true, aside, false);
  }

  g.memory = std::move(values);
  g.path = file;
  g.file = conn;
  error.clear();
  if (ProbeWrite(error)) return true;
  const bool busy = read == ReadResult::Busy || (g.file && (sqlite3_errcode(g.file) & 0xff) == SQLITE_BUSY);
  g.saving = false;
  SetStatus(g.status.setAside, g.status.asideFile, true);
  Log::Error("prefs: " + file + (busy ? " is in use by another process (" : " cannot be saved to (") + error +
             "); its values are used, but progress is not being saved until the file takes it again");
  return false;
}

void Prefs::OpenInMemory() {
  Reset();
  g.memory = MemoryStore::Empty();
}

void Prefs::Close() { Reset(); }

const std::string& Prefs::FilePath() { return g.path; }

bool Prefs::IsPersistent() { return !g.path.empty() && g.saving; }

const Prefs::Status& Prefs::CurrentStatus() { return g.status; }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  Use use(Memory().Get());
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_INTEGER) return defaultValue;
  // Only this code writes the file, but a value out of range (edited by
  // hand) reads as absent rather than wrapping.
  sqlite3_int64 v = sqlite3_column_int64(*use, 0);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return defaultValue;
  return static_cast<int32_t>(v);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  Use use(Memory().Get());
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_TEXT)
    return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(*use, 0)));
}

int32_t Prefs::Read(const IntKey& k) {
  int32_t value = k.defaultValue;
  {
    Use use(Memory().Get());
    BindKey(*use, k.key);
    if (sqlite3_step(*use) != SQLITE_ROW) return value;
    if (sqlite3_column_type(*use, 0) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(*use, 0);
      if (v >= k.lo && v <= k.hi) return static_cast<int32_t>(v);
      if (k.clamp) value = v < k.lo ? k.lo : k.hi;
    }
  }
  ReportBadValue(k.key, "a value that is not a whole number within " + std::to_string(k.lo) + ".." + std::to_string(k.hi),
                 std::to_string(value));
  return value;
}

std::string Prefs::Read(const TextKey& k) {
  std::string holds = "a value that is not a text";
  {
    Use use(Memory().Get());
    BindKey(*use, k.key);
    if (sqlite3_step(*use) != SQLITE_ROW) return std::string(k.defaultValue);
    if (sqlite3_column_type(*use, 0) == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
      std::string value(text, static_cast<size_t>(sqlite3_column_bytes(*use, 0)));
      if (!k.valid || k.valid(value)) return value;
      holds = "\"" + Printable(value) + "\", which is not one of its values";
    }
  }
  std::string quoted(1, '"');
  quoted.append(k.defaultValue).push_back('"');
  ReportBadValue(k.key, holds, quoted);
  return std::string(k.defaultValue);
}

int32_t Prefs::GetIntIn(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue) {
  return Read(IntKey{key, lo, hi, defaultValue});
}

Prefs::Transaction::Transaction() { ++g.depth; }

Prefs::Transaction::~Transaction() {
  if (--g.depth == 0) Commit();
}

// A write that would leave the store as it is commits nothing: every commit
// waits for the disk (a level start writes defaults and picks that are
// mostly there already), and a no-op save succeeds even while another
// process holds the file.
bool Prefs::SetInt(std::string_view key, int32_t value) {
  {
    Use use(Memory().Get());
    BindKey(*use, key);
    if (sqlite3_step(*use) == SQLITE_ROW && sqlite3_column_type(*use, 0) == SQLITE_INTEGER &&
        sqlite3_column_int64(*use, 0) == value)
      return true;
  }
  sqlite3_stmt* s = Memory().Set();
  BindKey(s, key);
  sqlite3_bind_int64(s, 2, value);
  RunMemory(s);
  return Record(key, static_cast<sqlite3_int64>(value));
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  {
    Use use(Memory().Get());
    BindKey(*use, key);
    if (sqlite3_step(*use) == SQLITE_ROW && sqlite3_column_type(*use, 0) == SQLITE_TEXT &&
        static_cast<size_t>(sqlite3_column_bytes(*use, 0)) == value.size() &&
        (value.empty() || std::memcmp(sqlite3_column_text(*use, 0), value.data(), value.size()) == 0))
      return true;
  }
  sqlite3_stmt* s = Memory().Set();
  BindKey(s, key);
  BindText(s, 2, value);
  RunMemory(s);
  return Record(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
  Use use(Memory().Has());
  BindKey(*use, key);
  return sqlite3_step(*use) == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
  if (!HasKey(key)) return true;
  sqlite3_stmt* s = Memory().Delete();
  BindKey(s, key);
  RunMemory(s);
  return Record(key, std::monostate{});
}

bool Prefs::DeleteAll() {
  {
    // --reset-progress on a fresh folder: nothing to delete.
    Use use(Memory().Any());
    if (sqlite3_step(*use) == SQLITE_DONE) return true;
  }
  RunMemory(Memory().DeleteAll());
  g.pending.clear();
  if (!g.path.empty()) g.wipe = true;
  return Commit() && g.saving;
}

std::vector<PrefsEntry> Prefs::Entries() {
  std::vector<PrefsEntry> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(Memory().Db(), "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    PrefsEntry e;
    e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER: e.kind = PrefsEntry::Kind::Integer, e.integer = sqlite3_column_int64(s, 1); break;
      case SQLITE_FLOAT: e.kind = PrefsEntry::Kind::Real, e.real = sqlite3_column_double(s, 1); break;
      case SQLITE_TEXT:
        e.kind = PrefsEntry::Kind::Text;
        e.bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        break;
      case SQLITE_BLOB:
        e.kind = PrefsEntry::Kind::Blob;
        if (const void* b = sqlite3_column_blob(s, 1))
          e.bytes.assign(static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
        break;
      default: e.kind = PrefsEntry::Kind::Null; break;
    }
    out.push_back(std::move(e));
  }
  sqlite3_finalize(s);
  return out;
}

void Prefs::OpenInMemoryWith(const std::vector<PrefsEntry>& entries) {
  OpenInMemory();
  for (const PrefsEntry& e : entries) {
    sqlite3_stmt* s = Memory().Set();
    BindKey(s, e.key);
    switch (e.kind) {
      case PrefsEntry::Kind::Integer: sqlite3_bind_int64(s, 2, e.integer); break;
      case PrefsEntry::Kind::Real: sqlite3_bind_double(s, 2, e.real); break;
      case PrefsEntry::Kind::Text: BindText(s, 2, e.bytes); break;
      case PrefsEntry::Kind::Blob:
        sqlite3_bind_blob(s, 2, e.bytes.data(), static_cast<int>(e.bytes.size()), SQLITE_STATIC);
        break;
      case PrefsEntry::Kind::Null: sqlite3_bind_null(s, 2); break;
    }
    RunMemory(s);
  }
}

}  // namespace sb
