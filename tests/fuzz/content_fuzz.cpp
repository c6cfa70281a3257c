// libFuzzer entry points over one content file (see content_harness.h).
// Built by the fuzz preset; scripts/fuzz-content runs it.
//
// Besides libFuzzer's byte mutations, half the mutations parse the file and
// change one value of its tree (another type, an extreme number, a long
// string, a deep nest, a dropped or copied key) and write it back, so the
// fuzzer spends its time inside the reader and the game, not in the JSON
// parser's error paths.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content_harness.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::json;

Json RandomValue(std::mt19937& rng, const Json& like) {
  switch (rng() % 24) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return 0;
    case 3: return -1;
    case 4: return 2147483648LL;
    case 5: return -2147483649LL;
    case 6: return 18446744073709551615ULL;
    case 7: return 1e300;
    case 8: return -1e38 * 10;
    case 9: return 3.5;
    case 10: return 1e-45;
    case 11: return std::string(300 + rng() % 2000, 'a' + static_cast<char>(rng() % 26));
    case 12: return "";
    case 13: return Json::array();
    case 14: return Json::object();
    case 15: return Json::array({1, 2});
    case 16: return Json::array({0, 0, 0, 0});
    case 17: {
      Json deep = 1;
      const int depth = 20 + static_cast<int>(rng() % 200);
      for (int i = 0; i < depth; ++i) deep = Json::array({deep});
      return deep;
    }
    case 18: return "../../etc/passwd";
    case 19: return "prefabs";
    case 20:
      if (like.is_number()) return like.get<double>() * 1e6;
      return like;
    case 21:
      if (like.is_number()) return -like.get<double>();
      return 7;
    case 22: return Json::array({like, like});
    default: return 100000.5;
  }
}

// Every node of the tree, parents before children.
void Collect(Json& j, std::vector<Json*>& out) {
  out.push_back(&j);
  if (j.is_structured())
    for (auto& c : j) Collect(c, out);
}

bool MutateTree(Json& root, std::mt19937& rng) {
  std::vector<Json*> nodes;
  Collect(root, nodes);
  Json& n = *nodes[rng() % nodes.size()];
  switch (rng() % 6) {
    case 0:
    case 1:
    case 2: n = RandomValue(rng, n); return true;
    case 3:
      if (n.is_object() && !n.empty()) {
        auto it = n.begin();
        std::advance(it, rng() % n.size());
        n.erase(it);
        return true;
      }
      if (n.is_array() && !n.empty()) {
        n.erase(rng() % n.size());
        return true;
      }
      return false;
    case 4:
      if (n.is_array() && !n.empty()) {
        for (int i = 0, k = 1 + static_cast<int>(rng() % 8); i < k; ++i) n.push_back(n[rng() % n.size()]);
        return true;
      }
      if (n.is_object() && !n.empty()) {
        auto it = n.begin();
        std::advance(it, rng() % n.size());
        n[it.key() + "x"] = it.value();
        return true;
      }
      return false;
    default: {
      // A subtree from elsewhere in the file: a structurally plausible value in the wrong place.
      Json& other = *nodes[rng() % nodes.size()];
      if (&other == &n) return false;
      Json copy = other;
      n = std::move(copy);
      return true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!fuzz::Setup(SKYBRAWL_CONTENT_DIR, error)) {
    std::fprintf(stderr, "content fuzz: %s\n", error.c_str());
    std::exit(1);
  }
  std::atexit(fuzz::Teardown);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::mt19937 rng(seed);
  if (rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  std::string input(reinterpret_cast<char*>(data), size);
  const size_t cut = input.find('\n');
  if (cut == std::string::npos) return LLVMFuzzerMutate(data, size, maxSize);
  Json tree = Json::parse(input.begin() + static_cast<std::ptrdiff_t>(cut) + 1, input.end(), nullptr, false);
  if (tree.is_discarded() || !MutateTree(tree, rng)) return LLVMFuzzerMutate(data, size, maxSize);
  std::string out = input.substr(0, cut + 1) + tree.dump();
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
