#pragma once
// A player's on/off switch kept in prefs as the text "True" or "False", as
// the haptics and sound switches are, and a choice among a few named
// options kept as the option's name.

#include <span>
#include <string_view>

namespace game {

// The stored switch, letter case and surrounding blanks ignored. A missing
// key, or a text that is no boolean (a lost setting rather than a reason to
// fail every read), becomes defaultValue and is stored so; a text that is
// no boolean says so in one log line.
bool LoadStoredSwitch(std::string_view key, bool defaultValue);
void SaveStoredSwitch(std::string_view key, bool value);

// The position in names of the stored name, letter case and surrounding
// blanks ignored. A missing key, or a name not among them, becomes
// defaultIndex and is stored so, the unknown name with one log line.
int LoadStoredChoice(std::string_view key, std::span<const std::string_view> names, int defaultIndex);
void SaveStoredChoice(std::string_view key, std::span<const std::string_view> names, int index);

}  // namespace game
