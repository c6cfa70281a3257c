#pragma once
// Reading a content file into JSON, within the limits every content file
// lives by: a regular file, at most kMaxFileBytes, nesting at most
// kMaxDepth arrays and objects deep, valid JSON. Anything else is one error
// line naming the file and, for bad JSON, the line and column.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sb {

struct ContentLimits {
  // The largest shipped file is a few tens of kilobytes.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  // Generated characters nest about 25 deep.
  static constexpr int kMaxDepth = 100;
  // Names, keys, paths and other strings echoed in messages are shortened
  // to this many characters.
  static constexpr std::size_t kMaxEcho = 80;
  // Object, component and field names a content file may use.
  static constexpr std::size_t kMaxNameLength = 256;
  // Positions and sizes: the world spans this many metres each way from the
  // origin (and navigation bakes stay inside it).
  static constexpr float kMaxCoordinate = 100000.0f;
};

// s as it appears in a message: at most kMaxEcho characters.
std::string Shorten(std::string_view s);

// Parses text as a content file's JSON; label names the file in the error.
bool ParseContentText(std::string_view text, nlohmann::json& out, std::string& error, std::string_view label);
// Reads (through Files) and parses a file.
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error, std::string_view label);

}  // namespace sb
