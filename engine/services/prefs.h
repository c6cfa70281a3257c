#pragma once
// Prefs: the persistent key-value store. 32-bit integers and strings by key,
// kept in an SQLite file (<data folder>/prefs.db).
//
// The game treats the store as a platform global, so access is static and
// goes to whichever store is open. Before anything is opened (tests, tools)
// an empty in-memory store answers, so nothing touches the user's files.
//
// - Every Set/Delete is committed to disk before it returns, unless a
//   Prefs::Transaction is open: then its writes are committed together. One
//   that would change nothing (the value already stored, a key or store
//   already empty) commits nothing and succeeds.
// - A key holds one value, an integer or a string. Setting the other kind
//   replaces it; reading the wrong kind gives the default (the key still
//   counts for HasKey).
// - Keys are any text, bound as parameters, never spliced into SQL.
// - A missing file starts from defaults. A file that cannot be read as a
//   prefs store starts from defaults with one log line naming it, and is
//   renamed aside (prefs.db.corrupt-<UTC time>), never overwritten. If it
//   cannot be moved, or the folder cannot be made, the run uses an
//   in-memory store and saves nothing, again with one log line.
// Main thread only.

#include <cstdint>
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
  // store that was open. False when the run fell back to memory.
  static bool Open(const std::string& dataDir);
  // A fresh, empty store that lives until the next Open or Close.
  static void OpenInMemory();
  // Back to the empty in-memory default.
  static void Close();

  // The file in use; empty for an in-memory store.
  static const std::string& FilePath();
  static bool IsPersistent() { return !FilePath().empty(); }

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  // The value when it is an integer within lo..hi; otherwise the default. A
  // stored value of the wrong kind or out of range is logged once and left
  // as it is until the next write replaces it.
  static int32_t GetIntIn(std::string_view key, int32_t lo, int32_t hi, int32_t defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // False (with a log line) if the write could not be committed; the value
  // read back is then the one stored before.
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
  // one ends: all of them, or (if one fails, or the process dies first)
  // none. Inside one, a write is not on disk when it returns.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
  };
};

}  // namespace sb
