#pragma once
// Prefs: the persistent key-value store. 32-bit integers and strings by key,
// kept in an SQLite file (<data folder>/prefs.db).
//
// The game treats the store as a platform global, so access is static and
// goes to whichever store is open. Before anything is opened (tests, tools)
// an empty in-memory store answers, so nothing touches the user's files.
//
// - The run reads and writes a copy of the file's values held in memory;
//   every Set/Delete is also committed to the file before it returns,
//   unless a Prefs::Transaction is open: then its writes are committed
//   together when it ends. One that would change nothing (the value already
//   stored, a key or store already empty) commits nothing and succeeds.
// - A commit the file refuses (a full disk, a read-only file or folder,
//   another process holding the file locked, a journal that cannot be
//   made) keeps the values in memory, so the run goes on with them, and is
//   tried again with everything not yet saved at the next commit. The first
//   refusal is logged once; a later commit that succeeds is logged too.
//   Such a file is read and played from, and is never moved aside.
// - A file that is damaged (not a database, or failing SQLite's integrity
//   check) starts the run from defaults with one log line naming it and the
//   name it is kept under (prefs.db.corrupt-<UTC time>, never overwritten).
// - A key holds one value, an integer or a string. Setting the other kind
//   replaces it; reading the wrong kind gives the default (the key still
//   counts for HasKey).
// - Keys are any text, bound as parameters, never spliced into SQL.
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

// One stored value exactly as the store holds it, whatever its kind (a
// value edited by hand may be neither an integer nor text).
struct PrefsEntry {
  enum class Kind : uint8_t { Integer, Text, Real, Blob, Null };
  std::string key;
  Kind kind = Kind::Integer;
  int64_t integer = 0;
  double real = 0;
  std::string bytes;  // Text and Blob

  bool operator==(const PrefsEntry&) const = default;
};

class Prefs {
 public:
  // Opens <dataDir>/prefs.db (creating the folder and the file as needed)
  // and makes dataDir the game's data folder (DataFolder::Set). Closes the
  // store that was open. False when the run cannot save (see Status).
  static bool Open(const std::string& dataDir);
  // A fresh, empty store that lives until the next Open or Close.
  static void OpenInMemory();
  // Back to the empty in-memory default.
  static void Close();

  // The file the store reads and saves to; empty for an in-memory store.
  static const std::string& FilePath();
  // A file is open and its last commit went through.
  static bool IsPersistent();

  // What the player should be told about the store, if anything.
  struct Status {
    // The file was damaged and is kept under asideFile; the run started
    // from defaults.
    bool setAside = false;
    std::string asideFile;
    // The file cannot be saved to (or none could be made): progress lasts
    // until the game closes, unless a later commit goes through.
    bool notSaving = false;
    // Counts every change of the above, so a screen can repaint on one.
    int generation = 0;
  };
  static const Status& CurrentStatus();

  // A stored integer's declaration: its key, the values it may hold, and
  // what it reads as when it is missing or holds anything else.
  struct IntKey {
    std::string_view key;
    int32_t lo = std::numeric_limits<int32_t>::min();
    int32_t hi = std::numeric_limits<int32_t>::max();
    int32_t defaultValue = 0;
    // An integer out of lo..hi reads as the nearest end instead of the
    // default (a position in a list that has since grown shorter).
    bool clamp = false;
  };
  // A stored text's declaration; valid (if set) says which texts it may hold.
  struct TextKey {
    std::string_view key;
    std::function<bool(std::string_view)> valid;
    std::string_view defaultValue;
  };
  // The stored value by its declaration. A missing key reads as the default
  // quietly; a value of the wrong kind or out of its range reads as the
  // default (or the nearest end) with one log line per key and store, and
  // is left as it is until the next write replaces it.
  static int32_t Read(const IntKey& k);
  static std::string Read(const TextKey& k);

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  // Read({key, lo, hi, defaultValue}).
  static int32_t GetIntIn(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // False if the write is not on disk (it is kept in memory and read back
  // all the same; see above).
  static bool SetInt(std::string_view key, int32_t value);
  static bool SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();

  // Every stored value, by key. A replay keeps them as the state its session started from.
  static std::vector<PrefsEntry> Entries();
  // A fresh in-memory store holding exactly these values (a replay plays
  // against it and saves nothing).
  static void OpenInMemoryWith(const std::vector<PrefsEntry>& entries);

  // The writes made while one lives are saved together when the outermost
  // one ends: all of them, or (if the file refuses, or the process dies
  // first) none. Inside one, a write is not on disk when it returns.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
  };
};

}  // namespace sb
