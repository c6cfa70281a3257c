#pragma once
// The folder the game keeps its files in (prefs.db, analytics.jsonl).
//
// Nothing is written to disk until a folder is set: tests and tools that
// never open one run entirely in memory. The app sets it at start from
// --data-dir, or from Default() when the flag is absent.

#include <string>

namespace sb {

class DataFolder {
 public:
  // $XDG_DATA_HOME/skybrawl, else $HOME/.local/share/skybrawl; empty when
  // neither variable is set (or set to a relative path, which the XDG rules
  // say to ignore).
  static std::string Default();
  // The current folder; empty means "in memory only".
  static const std::string& Path() { return _path; }
  // Does not create the folder; whoever writes first does.
  static void Set(std::string path) { _path = std::move(path); }

 private:
  static inline std::string _path;
};

}  // namespace sb
