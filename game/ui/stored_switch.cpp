/*
 * Keeps switches and named choices as text in prefs and repairs what it cannot read. Both loaders
 * hand the store a key, a test and a default text, write the default back when the key is missing
 * or the stored text differs from the answer, then parse that answer. The test and the final parse
 * share one parser, so an accepted text also parses.
 */
#include "game/ui/stored_switch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "engine/services/prefs.h"

namespace game {

namespace {

// Trims both ends, then lowers the case: " True " gives "true", and a text of blanks gives an
// empty one.
std::string Normalized(std::string text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<bool> ParseBool(std::string text) {
  text = Normalized(std::move(text));
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

}  // namespace

// A bad stored text (not one of the key's values) is logged once by the
// store and replaced by the default at once, as a missing one is stored.
bool LoadStoredSwitch(std::string_view key, bool defaultValue) {
  const std::string text = sb::Prefs::Read(sb::Prefs::TextKey{
      key, [](std::string_view t) { return ParseBool(std::string(t)).has_value(); }, defaultValue ? "True" : "False"});
  if (!sb::Prefs::HasKey(key) || sb::Prefs::GetString(key) != text) SaveStoredSwitch(key, defaultValue);
  return *ParseBool(text);
}

void SaveStoredSwitch(std::string_view key, bool value) { sb::Prefs::SetString(key, value ? "True" : "False"); }

int LoadStoredChoice(std::string_view key, std::span<const std::string_view> names, int defaultIndex) {
  const auto index = [names](std::string_view text) {
    const std::string wanted = Normalized(std::string(text));
    // The first match wins when two names differ only in case or outer blanks.
    for (size_t i = 0; i < names.size(); ++i)
      if (Normalized(std::string(names[i])) == wanted) return static_cast<int>(i);
    return -1;
  };
  // defaultIndex must be a valid position in names even when the stored name is good, since the
  // default text is built first.
  const std::string text = sb::Prefs::Read(sb::Prefs::TextKey{
      key, [&index](std::string_view t) { return index(t) >= 0; }, names[static_cast<size_t>(defaultIndex)]});
  if (!sb::Prefs::HasKey(key) || sb::Prefs::GetString(key) != text) SaveStoredChoice(key, names, defaultIndex);
  return index(text);
}

void SaveStoredChoice(std::string_view key, std::span<const std::string_view> names, int index) {
  sb::Prefs::SetString(key, names[static_cast<size_t>(index)]);
}

}  // namespace game
