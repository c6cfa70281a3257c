#pragma once
// A player's on/off switch kept in prefs as the text "True" or "False", as
// the haptics and sound switches are.

#include <string_view>

namespace game {

// The stored switch, letter case and surrounding blanks ignored. A missing
// key, or a text that is no boolean (a lost setting rather than a reason to
// fail every read), becomes defaultValue and is stored so.
bool LoadStoredSwitch(std::string_view key, bool defaultValue);
void SaveStoredSwitch(std::string_view key, bool value);

}  // namespace game
