/*
 * Reads the screen flags one per call into a ScreenFlags, then checks them together and fits the
 * Screen to them. The check belongs after the last flag, since --safe-area may come before the
 * --window it has to fit. Nothing here prints: messages go back through error.
 */
#include "app/screen_flags.h"

#include <charconv>

namespace app {

namespace {

// Whole numbers separated by sep, as many as out has room for, each in [lo, hi].
bool ParseInts(const std::string& s, char sep, int lo, int hi, std::vector<int>& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  for (size_t k = 0; k < out.size(); ++k) {
    // For "1080x2400" the first pass stops at the x and steps over it; the second must end the
    // text.
    auto r = std::from_chars(p, end, out[k]);
    if (r.ec != std::errc() || out[k] < lo || out[k] > hi) return false;
    p = r.ptr;
    if (k + 1 < out.size()) {
      if (p == end || *p != sep) return false;
      ++p;
    }
  }
  return p == end;
}

}  // namespace

bool ParseScreenFlag(const std::vector<std::string>& args, size_t& i, ScreenFlags& out, std::string& error) {
  const std::string& a = args[i];
  if (a == "--gles") {
    out.gles = true;
    return true;
  }
  if (a == "--no-msaa") {
    out.msaa = false;
    return true;
  }
  if (a != "--window" && a != "--safe-area") return false;
  // A following flag is not swallowed as the value; i then stays on this flag. True only means the
  // flag was recognised, so callers must look at error too.
  if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
    error = a + " needs a value";
    return true;
  }
  const std::string& v = args[++i];
  if (a == "--window") {
    std::vector<int> wh(2);
    if (!ParseInts(v, 'x', 64, 8192, wh)) {
      error = "--window expects WIDTHxHEIGHT in pixels, each from 64 to 8192 (like 1080x2400), got '" + v + "'";
      return true;
    }
    out.width = wh[0], out.height = wh[1];
  } else {
    std::vector<int> ltrb(4);
    if (!ParseInts(v, ',', 0, 8192, ltrb)) {
      error = "--safe-area expects LEFT,TOP,RIGHT,BOTTOM insets in pixels (like 0,100,0,0), got '" + v + "'";
      return true;
    }
    out.safeArea = {ltrb[0], ltrb[1], ltrb[2], ltrb[3]};
  }
  return true;
}

bool CheckScreenFlags(const ScreenFlags& f, std::string& error) {
  // Equality fails too: at width 540, insets 270 and 270 leave 0 pixels.
  if (f.safeArea.left + f.safeArea.right >= f.width || f.safeArea.top + f.safeArea.bottom >= f.height) {
    error = "--safe-area insets leave nothing of a " + std::to_string(f.width) + "x" + std::to_string(f.height) +
            " window";
    return false;
  }
  return true;
}

void ApplyScreenFlags(const ScreenFlags& f) { sb::ScreenLayout::Fit(f.width, f.height, f.safeArea).ApplyToScreen(); }

}  // namespace app
