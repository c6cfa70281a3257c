#include "engine/data/json_file.h"

#include <charconv>
#include <cstdint>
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

// The position of the quote that closes the string opened at `open` (past
// its escapes), or the end of the text.
size_t EndOfString(std::string_view text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i;
  }
  return text.size();
}

// The parser itself nests without bound, and so does everything that walks
// its result; the depth is checked on the text before either runs.
bool CheckDepth(std::string_view text, std::string& error, std::string_view label) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = EndOfString(text, i);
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


// The content's own files are plain: ASCII text, simple escapes, numbers
// that fit. Those are read here in one pass that makes each string and
// container once, where the general parser goes a character at a time
// through a token buffer (a level start reads about half a megabyte of
// JSON). Anything else (a byte outside ASCII, a \u escape, a number that
// does not fit, a repeated key, nesting past the limit, any error) gives up,
// and the general parser reads the file, so what a file reads as, and every
// message about a bad one, stays the general parser's.
class PlainJsonReader {
 public:
  explicit PlainJsonReader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

  bool Read(nlohmann::json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return _p == _end;
  }

 private:
  void SkipSpace() {
    while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
  }

  bool Literal(std::string_view word) {
    if (static_cast<size_t>(_end - _p) < word.size() || std::string_view(_p, word.size()) != word) return false;
    _p += word.size();
    return true;
  }

  bool Value(nlohmann::json& out, int depth) {
    if (_p == _end) return false;
    switch (*_p) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return Literal("true") && (out = true, true);
      case 'f': return Literal("false") && (out = false, true);
      case 'n': return Literal("null") && (out = nullptr, true);
      default: return Number(out);
    }
  }

  bool Object(nlohmann::json& out, int depth) {
    if (depth > ContentLimits::kMaxDepth) return false;
    ++_p;
    out = nlohmann::json::object();
    auto& object = out.get_ref<nlohmann::json::object_t&>();
    SkipSpace();
    if (_p < _end && *_p == '}') {
      ++_p;
      return true;
    }
    std::string key;
    for (;;) {
      if (_p == _end || *_p != '"' || !String(key)) return false;
      SkipSpace();
      if (_p == _end || *_p != ':') return false;
      ++_p;
      SkipSpace();
      auto [it, fresh] = object.try_emplace(std::move(key));
      if (!fresh || !Value(it->second, depth)) return false;
      SkipSpace();
      if (_p == _end) return false;
      if (*_p == '}') {
        ++_p;
        return true;
      }
      if (*_p != ',') return false;
      ++_p;
      SkipSpace();
    }
  }

  bool Array(nlohmann::json& out, int depth) {
    if (depth > ContentLimits::kMaxDepth) return false;
    ++_p;
    out = nlohmann::json::array();
    auto& array = out.get_ref<nlohmann::json::array_t&>();
    SkipSpace();
    if (_p < _end && *_p == ']') {
      ++_p;
      return true;
    }
    for (;;) {
      if (!Value(array.emplace_back(), depth)) return false;
      SkipSpace();
      if (_p == _end) return false;
      if (*_p == ']') {
        ++_p;
        return true;
      }
      if (*_p != ',') return false;
      ++_p;
      SkipSpace();
    }
  }

  bool String(std::string& out) {
    ++_p;  // the opening quote
    const char* start = _p;
    while (_p < _end) {
      const auto c = static_cast<unsigned char>(*_p);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++_p;
    }
    out.assign(start, _p);
    while (_p < _end) {
      const auto c = static_cast<unsigned char>(*_p++);
      if (c == '"') return true;
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (_p == _end) return false;
      switch (*_p++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u and anything unknown
      }
    }
    return false;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(nlohmann::json& out) {
    const char* start = _p;
    const char* q = _p;
    if (q < _end && *q == '-') ++q;
    if (q == _end || !Digit(*q)) return false;
    if (*q == '0') {
      ++q;
    } else {
      while (q < _end && Digit(*q)) ++q;
    }
    bool whole = true;
    if (q < _end && *q == '.') {
      ++q;
      if (q == _end || !Digit(*q)) return false;
      while (q < _end && Digit(*q)) ++q;
      whole = false;
    }
    if (q < _end && (*q == 'e' || *q == 'E')) {
      ++q;
      if (q < _end && (*q == '+' || *q == '-')) ++q;
      if (q == _end || !Digit(*q)) return false;
      while (q < _end && Digit(*q)) ++q;
      whole = false;
    }
    _p = q;
    if (whole && *start == '-') {
      std::int64_t v = 0;
      auto r = std::from_chars(start, q, v);
      if (r.ec != std::errc() || r.ptr != q) return false;
      out = v;
    } else if (whole) {
      std::uint64_t v = 0;
      auto r = std::from_chars(start, q, v);
      if (r.ec != std::errc() || r.ptr != q) return false;
      out = v;
    } else {
      double v = 0;
      auto r = std::from_chars(start, q, v);
      if (r.ec != std::errc() || r.ptr != q) return false;
      out = v;
    }
    return true;
  }

  const char* _p;
  const char* _end;
};

// Where the number the general parser could not hold (out_of_range 406
// gives no place) is written: the first number token spelled as it says,
// outside strings.
std::string PlaceOfNumber(std::string_view text, std::string_view token) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = EndOfString(text, i);
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    size_t end = i;
    while (end < text.size() && (text[end] == '-' || text[end] == '+' || text[end] == '.' || text[end] == 'e' ||
                                 text[end] == 'E' || (text[end] >= '0' && text[end] <= '9')))
      ++end;
    if (text.substr(i, end - i) == token) return " at " + Place(text, i);
    i = end - 1;
  }
  return "";
}

}  // namespace

bool ParseContentText(std::string_view text, nlohmann::json& out, std::string& error, std::string_view label) {
  if (text.size() > ContentLimits::kMaxFileBytes) {
    error = std::string(label) + ": " + std::to_string(text.size()) + " bytes, more than a content file may hold (" +
            std::to_string(ContentLimits::kMaxFileBytes) + ")";
    return false;
  }
  // The general parser reads a NUL as the end of the text, and would take
  // a file cut short there (whatever follows, valid or not) as whole.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = std::string(label) + ": not valid JSON at " + Place(text, nul) + " (a NUL byte)";
    return false;
  }
  try {
    if (PlainJsonReader(text).Read(out)) return true;
  } catch (const std::bad_alloc&) {
  }
  out = nullptr;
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
    // A number too large for a double, for one: "number overflow parsing '1e400'".
    std::string what = e.what();
    size_t cut = what.find("] ");
    if (cut != std::string::npos) what = what.substr(cut + 2);
    std::string place;
    if (const size_t open = what.find('\''), close = what.rfind('\''); open != std::string::npos && close > open)
      place = PlaceOfNumber(text, std::string_view(what).substr(open + 1, close - open - 1));
    error = std::string(label) + ": not valid JSON" + place + " (" + Shorten(what) + ")";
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
