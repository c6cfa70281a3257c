#include "game/ui/stored_switch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "engine/services/prefs.h"

namespace game {

namespace {

std::optional<bool> ParseBool(std::string text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

bool LoadStoredSwitch(std::string_view key, bool defaultValue) {
  // Anything but a boolean's text is logged once and reads as the default.
  const std::string text = sb::Prefs::Read(sb::Prefs::TextKey{
      key, [](std::string_view t) { return ParseBool(std::string(t)).has_value(); }, defaultValue ? "True" : "False"});
  // Missing, or not a boolean's text: the default is stored.
  if (!sb::Prefs::HasKey(key) || sb::Prefs::GetString(key) != text) SaveStoredSwitch(key, defaultValue);
  return *ParseBool(text);
}

void SaveStoredSwitch(std::string_view key, bool value) { sb::Prefs::SetString(key, value ? "True" : "False"); }

}  // namespace game
