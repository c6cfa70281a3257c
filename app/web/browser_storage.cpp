// Saves in the browser: the data folder is a folder the page mounts on the
// browser's IndexedDB (web/shell/skybrawl.js). SQLite writes to it as to any
// file; every transaction it commits asks the page to copy the folder to
// IndexedDB once the commit is done, so a closed tab loses at most the
// transaction in flight.

#include <emscripten.h>
#include <sqlite3.h>

namespace {

// clang-format off
EM_JS(void, sb_saves_changed, (), {
  if (Module.skybrawlSavesChanged) Module.skybrawlSavesChanged();
});
// clang-format on

// Runs as a commit begins; the page copies the files after the current
// frame, when the commit has reached them. Returning 0 lets it go on.
int OnCommit(void*) {
  sb_saves_changed();
  return 0;
}

int WatchConnection(sqlite3* db, const char**, const void*) {
  sqlite3_commit_hook(db, OnCommit, nullptr);
  return SQLITE_OK;
}

// Every connection the program opens (the prefs store) is watched.
const int kWatching = sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchConnection));

}  // namespace
