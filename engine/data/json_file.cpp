#include "engine/data/json_file.h"

#include <cstdio>
#include <new>

#include "engine/data/files.h"

namespace sb {

std::string Shorten(std::string_view s) {
  // Control characters are shown, not sent to the terminal.
  std::string out;
  const size_t keep = s.size() <= ContentLimits::kMaxEcho ? s.size() : ContentLimits::kMaxEcho - 3;
  for (size_t i = 0; i < keep; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (keep < s.size()) out += "... (" + std::to_string(s.size()) + " characters)";
  return out;
}

namespace {

std::string Place(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser itself nests without bound, and so does everything that walks
// its result; the depth is checked on the text before either runs.
bool CheckDepth(std::string_view text, std::string& error, std::string_view label) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > ContentLimits::kMaxDepth) {
        error = std::string(label) + ": nests deeper than " + std::to_string(ContentLimits::kMaxDepth) +
                " arrays and objects at " + Place(text, i);
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

bool ParseContentText(std::string_view text, nlohmann::json& out, std::string& error, std::string_view label) {
  if (text.size() > ContentLimits::kMaxFileBytes) {
    error = std::string(label) + ": " + std::to_string(text.size()) + " bytes, more than a content file may hold (" +
            std::to_string(ContentLimits::kMaxFileBytes) + ")";
    return false;
  }
  if (!CheckDepth(text, error, label)) return false;
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...";
    // the place is given once, ours, and the rest kept.
    std::string what = e.what();
    if (size_t cut = what.find(": "); cut != std::string::npos) what = what.substr(cut + 2);
    if (what.size() > 200) what = what.substr(0, 197) + "...";
    error = std::string(label) + ": not valid JSON at " + Place(text, e.byte > 0 ? e.byte - 1 : 0) + " (" + what + ")";
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double, for one.
    std::string what = e.what();
    size_t cut = what.find("] ");
    error = std::string(label) + ": not valid JSON (" + Shorten(cut == std::string::npos ? what : what.substr(cut + 2)) +
            ")";
    return false;
  } catch (const std::bad_alloc&) {
    error = std::string(label) + ": too large to read";
    return false;
  }
  return true;
}

bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error, std::string_view label) {
  std::string bytes, why;
  if (!Files::Read(file, bytes, why, ContentLimits::kMaxFileBytes)) {
    error = std::string(label) + ": " + why;
    return false;
  }
  return ParseContentText(bytes, out, error, label);
}

}  // namespace sb
