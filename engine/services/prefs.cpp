#include "engine/services/prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <system_error>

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

// Lock waits longer than this mean another process holds the file.
constexpr int kBusyTimeoutMs = 250;

class Store {
 public:
  ~Store() {
    for (sqlite3_stmt* s : {_get, _set, _has, _any, _delete, _deleteAll}) sqlite3_finalize(s);
    sqlite3_close(_db);
  }

  // Takes ownership of db whatever the outcome.
  static std::unique_ptr<Store> Adopt(sqlite3* db, std::string path, std::string& error, int* code = nullptr) {
    auto store = std::unique_ptr<Store>(new Store(db, std::move(path)));
    if (store->Prepare(error)) return store;
    if (code) *code = sqlite3_errcode(db);
    return nullptr;
  }

  const std::string& Path() const { return _path; }
  sqlite3_stmt* Get() { return _get; }
  sqlite3_stmt* Set() { return _set; }
  sqlite3_stmt* Has() { return _has; }
  sqlite3_stmt* Any() { return _any; }
  sqlite3_stmt* Delete() { return _delete; }
  sqlite3_stmt* DeleteAll() { return _deleteAll; }
  const char* LastError() const { return sqlite3_errmsg(_db); }
  sqlite3* Db() const { return _db; }

 private:
  Store(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}

  bool Prepare(std::string& error) {
    // The schema statement is the first to read the file, so a file that
    // is not a database fails here.
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(error);
    if (!CheckIntegrity(error)) return false;
    if (!_path.empty() && !ProbeWrite(error)) return false;
    return PrepareOne("SELECT value FROM prefs WHERE key = ?1", &_get, error) &&
           PrepareOne("INSERT OR REPLACE INTO prefs(key, value) VALUES (?1, ?2)", &_set, error) &&
           PrepareOne("SELECT 1 FROM prefs WHERE key = ?1", &_has, error) &&
           PrepareOne("SELECT 1 FROM prefs LIMIT 1", &_any, error) &&
           PrepareOne("DELETE FROM prefs WHERE key = ?1", &_delete, error) &&
           PrepareOne("DELETE FROM prefs", &_deleteAll, error);
  }

  // A valid header over damaged pages opens fine and fails later, on some
  // read in the middle of a level; checking now keeps every failure at open.
  bool CheckIntegrity(std::string& error) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return Fail(error);
    int rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return Fail(error);
    if (verdict != "ok") {
      error = "damaged: " + verdict;
      return false;
    }
    return true;
  }

  // A write that is rolled back: it needs the write lock (another process
  // holding it makes every save fail) and a journal beside the file (a
  // folder that refuses one makes every save fail too). Both are found at
  // open rather than at the first save in the middle of a level.
  bool ProbeWrite(std::string& error) {
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(error);
    int version = 0;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
      version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const std::string write = "PRAGMA user_version = " + std::to_string(version);
    const bool ok = sqlite3_exec(_db, write.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) Fail(error);
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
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
  std::string _path;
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

std::unique_ptr<Store> g_store;

std::unique_ptr<Store> MakeMemoryStore() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string error;
  auto store = Store::Adopt(db, {}, error);
  // An in-memory database only fails when the process is out of memory.
  assert(store && "in-memory prefs store");
  return store;
}

Store& Current() {
  if (!g_store) g_store = MakeMemoryStore();
  return *g_store;
}

enum class OpenResult { Ok, Unreadable, Busy, ReadOnly, NoJournal };

struct Attempt {
  OpenResult result = OpenResult::Ok;
  std::unique_ptr<Store> store;
  std::string error;
};

// Copies a store the process may read but not write into memory, so the
// run sees its values and may change them without saving.
std::unique_ptr<Store> CopyToMemory(sqlite3* source) {
  sqlite3* memory = nullptr;
  sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
  if (backup) {
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  std::string error;
  auto copy = Store::Adopt(memory, {}, error);
  return copy ? std::move(copy) : MakeMemoryStore();
}

// The values of a store this process cannot write (another process holds it
// locked, or its folder refuses a journal), for display: the file and its journal are copied to a private folder, where opening the copy
// rolls back whatever the other process had not committed. Null if even the
// copy cannot be read.
std::unique_ptr<Store> CopyLockedToMemory(const std::string& file) {
  char pattern[] = "/tmp/skybrawl-prefs-XXXXXX";
  if (!mkdtemp(pattern)) return nullptr;
  const fs::path dir = pattern;
  const std::string copy = (dir / "prefs.db").string();
  std::error_code ec;
  std::unique_ptr<Store> store;
  // The journal first: if the other process commits between the two copies,
  // the journal copied before its commit rolls the copied file back to the
  // state before it, which is committed data too.
  if (fs::is_regular_file(file + "-journal", ec)) fs::copy_file(file + "-journal", copy + "-journal", ec);
  if (!ec) fs::copy_file(file, copy, ec);
  if (!ec) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* check = nullptr;
      bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                sqlite3_step(check) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
      sqlite3_finalize(check);
      if (ok) store = CopyToMemory(db);
    }
    sqlite3_close(db);
  }
  fs::remove_all(dir, ec);
  return store;
}

Attempt TryOpenFile(const std::string& file) {
  Attempt a;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    a.result = OpenResult::Unreadable;
    a.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return a;
  }
  // SQLite quietly opens a file it may not write read-only; every save
  // would then fail in the middle of play, so it is taken into memory.
  if (sqlite3_db_readonly(db, "main") == 1) {
    a.result = OpenResult::ReadOnly;
    a.store = CopyToMemory(db);
    sqlite3_close(db);
    return a;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  int code = SQLITE_OK;
  a.store = Store::Adopt(db, file, a.error, &code);
  if (!a.store) {
    int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
      a.result = OpenResult::Busy;
    } else if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_IOERR ||
               primary == SQLITE_PERM) {
      // The file read fine (the integrity check passed) but could not be written.
      a.result = OpenResult::NoJournal;
      a.store = CopyLockedToMemory(file);
      // Never set aside: the file is whole, only this run cannot write it.
      if (!a.store) a.store = MakeMemoryStore();
    } else {
      a.result = OpenResult::Unreadable;
    }
  }
  return a;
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

void UseMemory(std::unique_ptr<Store> store = nullptr) { g_store = store ? std::move(store) : MakeMemoryStore(); }

bool LogFailedWrite(std::string_view key) {
  Store& s = Current();
  Log::Error("prefs: could not save \"" + std::string(key) + "\" to " +
             (s.Path().empty() ? std::string("memory") : s.Path()) + ": " + s.LastError());
  return false;
}

int g_transactionDepth = 0;
bool g_transactionFailed = false;

bool RunWrite(sqlite3_stmt* s, std::string_view key) {
  Use use(s);
  if (sqlite3_step(*use) == SQLITE_DONE) return true;
  if (g_transactionDepth > 0) g_transactionFailed = true;
  return LogFailedWrite(key);
}

// An empty string_view may carry a null pointer, which SQLite would bind as
// NULL rather than as empty text.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

void BindKey(sqlite3_stmt* s, std::string_view key) { BindText(s, 1, key); }

}  // namespace

bool Prefs::Open(const std::string& dataDir) {
  assert(!dataDir.empty() && "Prefs::Open needs a folder; use OpenInMemory for none");
  g_store.reset();
  DataFolder::Set(dataDir);
  const std::string file = (fs::path(dataDir) / "prefs.db").string();
  const std::string fallback = "; using defaults, nothing will be saved this run";

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Log::Error("prefs: cannot make the folder for " + file + " (" + ec.message() + ")" + fallback);
    UseMemory();
    return false;
  }

  Attempt first = TryOpenFile(file);
  if (first.result == OpenResult::Ok) {
    g_store = std::move(first.store);
    return true;
  }
  if (first.result == OpenResult::ReadOnly) {
    UseMemory(std::move(first.store));
    Log::Error("prefs: " + file + " is read-only; its values are used but nothing will be saved this run");
    return false;
  }
  if (first.result == OpenResult::Busy) {
    if (auto shown = CopyLockedToMemory(file)) {
      UseMemory(std::move(shown));
      Log::Error("prefs: " + file + " is in use by another process (" + first.error +
                 "); its values are shown but nothing will be saved this run");
    } else {
      UseMemory();
      Log::Error("prefs: " + file + " is in use by another process (" + first.error + ")" + fallback);
    }
    return false;
  }
  if (first.result == OpenResult::NoJournal) {
    UseMemory(std::move(first.store));
    Log::Error("prefs: " + file + " can be read but not saved to (" + first.error + "; can its folder " + dataDir +
               " hold new files?); its values are used but nothing will be saved this run");
    return false;
  }
  if (!fs::exists(file, ec)) {
    Log::Error("prefs: cannot create " + file + " (" + first.error + ")" + fallback);
    UseMemory();
    return false;
  }

  const std::string aside = AsideName(file);
  fs::rename(file, aside, ec);
  if (ec) {
    Log::Error("prefs: " + file + " could not be read (" + first.error + ") nor moved aside (" + ec.message() +
               ")" + fallback);
    UseMemory();
    return false;
  }
  MoveCompanions(file, aside);

  Attempt fresh = TryOpenFile(file);
  if (fresh.result != OpenResult::Ok) {
    Log::Error("prefs: " + file + " could not be read (" + first.error + "); kept it as " + aside +
               ", but a fresh store could not be made (" + fresh.error + ")" + fallback);
    UseMemory();
    return false;
  }
  g_store = std::move(fresh.store);
  Log::Error("prefs: " + file + " could not be read (" + first.error + "); kept it as " + aside +
             " and started from defaults");
  return true;
}

void Prefs::OpenInMemory() { UseMemory(); }

void Prefs::Close() { g_store.reset(); }

const std::string& Prefs::FilePath() { return Current().Path(); }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  Use use(Current().Get());
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_INTEGER) return defaultValue;
  // Only this code writes the file, but a value out of range (edited by
  // hand) reads as absent rather than wrapping.
  sqlite3_int64 v = sqlite3_column_int64(*use, 0);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return defaultValue;
  return static_cast<int32_t>(v);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  Use use(Current().Get());
  BindKey(*use, key);
  if (sqlite3_step(*use) != SQLITE_ROW || sqlite3_column_type(*use, 0) != SQLITE_TEXT)
    return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(*use, 0)));
}

int32_t Prefs::GetIntIn(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue) {
  bool present = false;
  int32_t value = defaultValue;
  {
    Use use(Current().Get());
    BindKey(*use, key);
    if (sqlite3_step(*use) == SQLITE_ROW) {
      present = true;
      if (sqlite3_column_type(*use, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(*use, 0);
        if (v >= lo && v <= hi) return static_cast<int32_t>(v);
      }
    }
  }
  if (present) {
    // Once per key and store: the value stays until the next write replaces it.
    static std::set<std::string> reported;
    const std::string id = Current().Path() + "\n" + std::string(key);
    if (reported.insert(id).second)
      Log::Error("prefs: \"" + std::string(key) + "\" holds a value that is not a whole number within " +
                 std::to_string(lo) + ".." + std::to_string(hi) + "; it reads as " + std::to_string(defaultValue) +
                 " until it is next saved");
  }
  return value;
}

Prefs::Transaction::Transaction() {
  if (g_transactionDepth++ > 0) return;
  g_transactionFailed = false;
  if (sqlite3_exec(Current().Db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Each write then commits on its own, as outside a transaction.
    Log::Error(std::string("prefs: could not start a transaction: ") + Current().LastError());
  }
}

Prefs::Transaction::~Transaction() {
  if (--g_transactionDepth > 0) return;
  sqlite3* db = Current().Db();
  if (sqlite3_get_autocommit(db)) return;  // never started
  if (g_transactionFailed) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("prefs: a write failed, so none of the writes that belong with it were saved");
    return;
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Error(std::string("prefs: could not save (") + Current().LastError() + "); nothing of this change was kept");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

// A write that would leave the store as it is commits nothing: every commit
// waits for the disk (a level start writes defaults and picks that are
// mostly there already), and a no-op save succeeds even while another
// process holds the file.
bool Prefs::SetInt(std::string_view key, int32_t value) {
  {
    Use use(Current().Get());
    BindKey(*use, key);
    if (sqlite3_step(*use) == SQLITE_ROW && sqlite3_column_type(*use, 0) == SQLITE_INTEGER &&
        sqlite3_column_int64(*use, 0) == value)
      return true;
  }
  sqlite3_stmt* s = Current().Set();
  BindKey(s, key);
  sqlite3_bind_int64(s, 2, value);
  return RunWrite(s, key);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  {
    Use use(Current().Get());
    BindKey(*use, key);
    if (sqlite3_step(*use) == SQLITE_ROW && sqlite3_column_type(*use, 0) == SQLITE_TEXT &&
        static_cast<size_t>(sqlite3_column_bytes(*use, 0)) == value.size() &&
        (value.empty() || std::memcmp(sqlite3_column_text(*use, 0), value.data(), value.size()) == 0))
      return true;
  }
  sqlite3_stmt* s = Current().Set();
  BindKey(s, key);
  BindText(s, 2, value);
  return RunWrite(s, key);
}

bool Prefs::HasKey(std::string_view key) {
  Use use(Current().Has());
  BindKey(*use, key);
  return sqlite3_step(*use) == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
  if (!HasKey(key)) return true;
  sqlite3_stmt* s = Current().Delete();
  BindKey(s, key);
  return RunWrite(s, key);
}

bool Prefs::DeleteAll() {
  {
    // --reset-progress on a fresh folder: nothing to delete.
    Use use(Current().Any());
    if (sqlite3_step(*use) == SQLITE_DONE) return true;
  }
  return RunWrite(Current().DeleteAll(), "*");
}

std::vector<PrefsEntry> Prefs::Entries() {
  std::vector<PrefsEntry> out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(Current().Db(), "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr) != SQLITE_OK)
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
  UseMemory();
  Transaction all;
  for (const PrefsEntry& e : entries) {
    sqlite3_stmt* s = Current().Set();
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
    RunWrite(s, e.key);
  }
}

}  // namespace sb
