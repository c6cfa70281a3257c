/*
 * Turns a prefs text into a boolean and back. A load that finds no usable value writes the
 * default, so the next load reads a valid one.
 */
#include "game/ui/stored_switch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "engine/services/prefs.h"

namespace game {

namespace {

std::optional<bool> ParseBool(std::string text) {
  // The parameter is unsigned because std::isspace is undefined for negative char values.
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  // base() gives the position just past the last character that is not blank, so " True " is cut
  // to "True" and then lowered to "true".
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

bool LoadStoredSwitch(std::string_view key, bool defaultValue) {
  std::optional<bool> stored;
  if (sb::Prefs::HasKey(key)) stored = ParseBool(sb::Prefs::GetString(key));
  if (stored) return *stored;
  SaveStoredSwitch(key, defaultValue);
  return defaultValue;
}

void SaveStoredSwitch(std::string_view key, bool value) { sb::Prefs::SetString(key, value ? "True" : "False"); }

}  // namespace game
