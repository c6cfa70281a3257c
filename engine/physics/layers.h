#pragma once
// The 32 named layers and their collision matrix (content/layers.json):
//   {"layers": ["Default", "TransparentFX", ...],          // index = layer number
//    "ignore": [["Enemy", "Enemy"], ["Player", "Bullet"]]}  // pairs that never collide
// LayerMask: a set of layers; in content files a list of layer names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sb {

struct LayerMask {
  uint32_t bits = 0;
  static LayerMask All() { return {0xFFFFFFFFu}; }
  static LayerMask Of(int layer) { return {1u << layer}; }
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
  bool operator==(const LayerMask&) const = default;
};

class Layers {
 public:
  static constexpr int kCount = 32;
  // Reads the layer file; false with error set. Without a file only
  // "Default" (0) is named and everything collides.
  static bool Load(const std::string& path, std::string& error);
  static void Reset();
  // Layer number of a name, or -1.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  static bool ShouldCollide(int a, int b);
  static void SetCollision(int a, int b, bool collide);
  // Mask of every layer that a layer collides with.
  static LayerMask CollisionMaskOf(int layer);
  // Moves on whenever the matrix may have changed, for those that keep answers of ShouldCollide.
  static uint32_t Version() { return _version; }

 private:
  static std::array<std::string, kCount>& Names();
  static std::array<uint32_t, kCount>& Matrix();
  static inline uint32_t _version = 0;
};

}  // namespace sb
