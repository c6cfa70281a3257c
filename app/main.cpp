// skybrawl: plays the game in a window, or headless for tests, bots and benchmarks.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/data/loader.h"
#include "engine/services/log.h"
#include "engine/time/time.h"
#include "game/game.h"

#ifdef SKYBRAWL_HAS_RENDER
#include "engine/render/sdl_files.h"
#endif
#ifdef __ANDROID__
#include <SDL_main.h>  // main becomes the SDL_main that SDL's activity calls
#include <SDL_system.h>
#endif

namespace {

// What is wrong with the content folder, naming it: a folder that is not
// there or holds nothing says so, anything else is the reader's own error.
std::string ContentFolderProblem(const std::string& error) {
  const std::string& root = sb::Assets::ContentRoot();
  const std::string where = "content folder '" + root + "'";
#ifndef __ANDROID__  // a phone reads its content from the package, not a folder
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return where + " does not exist (--content-dir, SKYBRAWL_CONTENT)";
  if (std::filesystem::is_empty(root, ec)) return where + " is empty (--content-dir, SKYBRAWL_CONTENT)";
#endif
  return where + ": " + error;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options opt;
  std::string error;
  if (!app::ParseOptions(args, opt, error)) {
    std::fprintf(stderr, "skybrawl: %s\nTry 'skybrawl --help'.\n", error.c_str());
    return 2;
  }
  sb::Log::SetVerbose(opt.verbose);
#ifdef __ANDROID__
  // No $XDG_DATA_HOME on a phone: saves go to the app's private storage.
  if (opt.dataDir.empty() && SDL_AndroidGetInternalStoragePath()) opt.dataDir = SDL_AndroidGetInternalStoragePath();
#endif
#ifdef SKYBRAWL_HAS_RENDER
  // A phone reads its package's assets through SDL's file streams, and a
  // window here reads through them too; a headless run reads plain files
  // and never loads SDL at all.
#ifdef __ANDROID__
  const bool sdlFiles = true;
#else
  const bool sdlFiles = app::OpensWindow(opt);
#endif
  if (std::string sdlError; sdlFiles && !sb::UseSdlFileStreams(&sdlError)) {
    std::fprintf(stderr, "skybrawl: %s\n", sdlError.c_str());
    return 1;
  }
#endif
  if (!opt.contentDir.empty()) sb::Assets::SetContentRoot(opt.contentDir);
  game::RegisterGameTypes(sb::TypeRegistry::Instance());
  if (opt.help) {
    // The help lists the abilities the content has; it is shown even when the content cannot be read.
    std::string ignored;
    std::vector<std::string> names;
    if (sb::InitContent(ignored)) names = app::AbilityNames(ignored);
    std::fputs(app::UsageText(names).c_str(), stdout);
    return 0;
  }
  if (!sb::InitContent(error)) {
    std::fprintf(stderr, "skybrawl: %s\n", ContentFolderProblem(error).c_str());
    return 1;
  }
  if (opt.checkContent) {
    sb::World world;
    int files = 0;
    if (!sb::ContentLoader::CheckAll(world, error, &files)) {
      std::fprintf(stderr, "skybrawl: content check failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("content ok: %d files in %s\n", files, sb::Assets::ContentRoot().c_str());
    return 0;
  }
  if (opt.level >= sb::BuildList::Count()) {
    std::fprintf(stderr, "skybrawl: --level %d: no such scene; the build indices are 0 (the main menu) to %d\n",
                 opt.level, sb::BuildList::Count() - 1);
    return 2;
  }
  return app::RunSession(opt);
}
