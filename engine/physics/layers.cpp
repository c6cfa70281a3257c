/*
 * Keeps the process-wide layer names and a 32 by 32 collision matrix with one bit mask per layer.
 * Load resets both and then applies the file; the physics broadphase reads the matrix through
 * ShouldCollide and CollisionMaskOf, and compares Version to learn that pairs it has already
 * judged need another look.
 */
#include "engine/physics/layers.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/json_file.h"

namespace sb {

std::array<std::string, Layers::kCount>& Layers::Names() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n{};
    n[0] = "Default";
    return n;
  }();
  return names;
}

std::array<uint32_t, Layers::kCount>& Layers::Matrix() {
  static std::array<uint32_t, kCount> m = [] {
    std::array<uint32_t, kCount> a{};
    a.fill(0xFFFFFFFFu);
    return a;
  }();
  return m;
}

void Layers::Reset() {
  Names().fill("");
  Names()[0] = "Default";
  Matrix().fill(0xFFFFFFFFu);
  ++_version;
}

bool Layers::Load(const std::string& path, std::string& error) {
  nlohmann::json j;
  if (!ReadJsonFile(path, j, error, path)) return false;
  if (!j.is_object()) {
    error = path + ": expected {\"layers\": [...], \"ignore\": [...]}";
    return false;
  }
  // An unreadable file or a non-object leaves the old tables alone. A failure from here on leaves
  // the defaults plus whatever was read before the error.
  Reset();
  if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].size() > kCount) {
    error = path + ": \"layers\" must be an array of at most 32 names";
    return false;
  }
  for (size_t i = 0; i < j["layers"].size(); ++i) {
    if (!j["layers"][i].is_string()) {
      error = path + ": layer " + std::to_string(i) + " is not a string";
      return false;
    }
    Names()[i] = j["layers"][i].get<std::string>();
  }
  for (auto& key : j.items())
    if (key.key() != "layers" && key.key() != "ignore") {
      error = path + ": unknown key \"" + Shorten(key.key()) + "\"";
      return false;
    }
  if (j.contains("ignore")) {
    if (!j["ignore"].is_array()) {
      error = path + ": \"ignore\" must be an array of pairs of layer names";
      return false;
    }
    for (auto& pair : j["ignore"]) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        error = path + ": \"ignore\" entries are pairs of layer names";
        return false;
      }
      // Pairs are looked up by name, so the names must all be stored before this loop.
      int a = NameToLayer(pair[0].get<std::string>()), b = NameToLayer(pair[1].get<std::string>());
      if (a < 0 || b < 0) {
        error = path + ": unknown layer in ignore pair " + Shorten(pair.dump());
        return false;
      }
      SetCollision(a, b, false);
    }
  }
  return true;
}

// The match is exact and the lowest index wins for a duplicate name. Unnamed layers hold empty
// strings, so an empty name is turned away first.
int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (Names()[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  return layer >= 0 && layer < kCount ? Names()[layer] : empty;
}

bool Layers::ShouldCollide(int a, int b) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (Matrix()[a] >> b) & 1u;
}

// Writes both halves to keep the matrix symmetric: for 3 and 5 it changes bit 5 of row 3 and bit 3
// of row 5. Both numbers must be 0 to 31, as they serve as row index and shift count.
void Layers::SetCollision(int a, int b, bool collide) {
  ++_version;
  if (collide) {
    Matrix()[a] |= 1u << b;
    Matrix()[b] |= 1u << a;
  } else {
    Matrix()[a] &= ~(1u << b);
    Matrix()[b] &= ~(1u << a);
  }
}

LayerMask Layers::CollisionMaskOf(int layer) { return {layer >= 0 && layer < kCount ? Matrix()[layer] : 0u}; }

}  // namespace sb
