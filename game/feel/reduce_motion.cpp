#include "game/feel/reduce_motion.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/services/prefs.h"
#include "engine/time/time.h"

namespace game {

namespace {

// "True" in any letter case and with blanks around; anything else is off,
// so a lost or garbled setting never takes the effects away.
bool ReadsTrue(const std::string& text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto b = std::find_if_not(text.begin(), text.end(), blank);
  auto e = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  if (e - b != 4) return false;
  const char* word = "true";
  for (int i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(b[i])) != word[i]) return false;
  return true;
}

}  // namespace

bool ReduceMotion::IsOn() {
  const double now = sb::Time::UnscaledTimeSinceStart();
  // A clock that went back (a new world) reads afresh too.
  if (_readAt < 0 || now < _readAt || now - _readAt >= kRereadSeconds) {
    _on = ReadsTrue(sb::Prefs::GetString(kKey, "False"));
    _readAt = now;
  }
  return _on;
}

}  // namespace game
