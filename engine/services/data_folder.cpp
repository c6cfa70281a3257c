/*
 * Builds the default data path from the environment; it neither creates the folder nor makes it
 * the current one.
 */
#include "engine/services/data_folder.h"

#include <cstdlib>

namespace sb {

std::string DataFolder::Default() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/skybrawl";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/skybrawl";
  return {};
}

}  // namespace sb
