#include "game/ui/stored_switch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "engine/services/log.h"
#include "engine/services/prefs.h"

namespace game {

namespace {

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

// The bad value is replaced by the default at once, so the line comes once.
void ReportBadValue(std::string_view key, const std::string& stored, std::string_view readAs) {
  sb::Log::Error("prefs: \"" + std::string(key) + "\" holds \"" + stored + "\", which is not one of its values; it reads as " +
                 std::string(readAs));
}

}  // namespace

bool LoadStoredSwitch(std::string_view key, bool defaultValue) {
  if (sb::Prefs::HasKey(key)) {
    const std::string text = sb::Prefs::GetString(key);
    if (std::optional<bool> stored = ParseBool(text)) return *stored;
    ReportBadValue(key, text, defaultValue ? "True" : "False");
  }
  SaveStoredSwitch(key, defaultValue);
  return defaultValue;
}

void SaveStoredSwitch(std::string_view key, bool value) { sb::Prefs::SetString(key, value ? "True" : "False"); }

int LoadStoredChoice(std::string_view key, std::span<const std::string_view> names, int defaultIndex) {
  if (sb::Prefs::HasKey(key)) {
    const std::string text = sb::Prefs::GetString(key);
    const std::string wanted = Normalized(text);
    for (size_t i = 0; i < names.size(); ++i)
      if (Normalized(std::string(names[i])) == wanted) return static_cast<int>(i);
    ReportBadValue(key, text, names[static_cast<size_t>(defaultIndex)]);
  }
  SaveStoredChoice(key, names, defaultIndex);
  return defaultIndex;
}

void SaveStoredChoice(std::string_view key, std::span<const std::string_view> names, int index) {
  sb::Prefs::SetString(key, names[static_cast<size_t>(index)]);
}

}  // namespace game
